// RosterFolder: the directory of running programs. Each registered program has
// a socket "<pid>.sock" it listens on and a description "<pid>.info" with its
// signature, executable, launch flags, process start time and registration
// time; a single-launch signature also has a lock file its instance holds.
#pragma once

#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/Clock.h"

struct RosterEntry
{
	team_id team = -1;
	std::string signature;
	std::string executable;
	uint32 flags = 0;
	// The process's start time in clock ticks since boot, so that a reused
	// process id is not taken for the program that registered.
	uint64 startTime = 0;
	bigtime_t registered = 0;
	std::string socketPath;
};

class RosterFolder
{
public:
	// Makes the folder when missing and checks that it is a directory (not a
	// link) owned by the user and closed to everyone else.
	static status_t Path(std::string* path, std::string* whyNot);

	// The live entries, oldest registration first; stale ones are removed.
	static std::vector<RosterEntry> Entries();
	static bool FindTeam(team_id team, RosterEntry* entry);
	// The most recently registered live entry for `signature`.
	static bool FindSignature(const char* signature, RosterEntry* entry);

	static std::string SocketPath(const std::string& folder, team_id team);
	// Writes the description so that readers see all of it or nothing.
	static status_t Publish(const std::string& folder, const RosterEntry& entry);
	static void Remove(const std::string& folder, team_id team);

	// The lock file for a single-launch signature, opened; -1 on failure.
	static int OpenLaunchLock(const std::string& folder, const char* signature);

	// The start time of a process, 0 when it does not exist.
	static uint64 ProcessStartTime(team_id team);
	// A signature is "application/" and fewer than B_MIME_TYPE_LENGTH printable
	// characters without spaces.
	static bool IsValidSignature(const char* signature);
};
