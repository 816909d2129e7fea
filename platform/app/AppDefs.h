// The application kit's shared names: the system message codes, the launch
// modes, team ids and the infinite timeout.
#pragma once

#include <cstdint>

#include "platform/support/SupportDefs.h"

// A running program is a team; its id is the process id.
typedef int32 team_id;
typedef int32 thread_id;

// System message codes.
enum : uint32
{
	B_QUIT_REQUESTED = '_QRQ',
	B_ABOUT_REQUESTED = '_ABR',
	B_READY_TO_RUN = '_RTR',
	B_REFS_RECEIVED = '_RRC',
	// Files dropped on a view, as "refs" entries, to its MessageReceived.
	B_SIMPLE_DATA = 'DATA',
	// The Edit menu's Copy and Paste.
	B_COPY = 'COPY',
	B_PASTE = 'PSTE',
	B_NO_REPLY = '_NRP',
};

// Launch modes of an application, given to its constructor.
enum : uint32
{
	// Every start is a new instance.
	B_MULTIPLE_LAUNCH = 0x0,
	// A second start hands its files to the running instance and ends.
	B_SINGLE_LAUNCH = 0x1,
	B_LAUNCH_MASK = 0x3,
	// Command-line arguments are the program's own and never become refs.
	B_ARGV_ONLY = 0x10,
	// A program that works alone (an export from the command line): it is not
	// in the roster and takes no messages from others, and SIGTERM and SIGINT
	// keep their default action, ending it wherever it is.
	B_NOT_IN_ROSTER = 0x20,
};
