// BRoster: the running programs of the user, found through the roster folder
// ($XDG_RUNTIME_DIR/quorvel/, else /tmp/quorvel-<uid>/), and starting programs
// by signature.
//
// Launch finds the program for a signature in the launch table: the suite's
// programs, then the lines "SIGNATURE PROGRAM [single|multiple] [REGISTERS-AS]"
// of $XDG_CONFIG_HOME/quorvel/programs (else ~/.config/quorvel/programs). The
// program file is looked for next to the running executable, then on PATH.
// The marker's launch signature "application/x-KT.QV.Mark" names markdesk,
// which registers as "application/x-QVMarker".
#pragma once

#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/Clock.h"
#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"

struct app_info
{
	team_id team = -1;
	uint32 flags = 0;
	// The program's executable.
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH] = {};
};

class BRoster
{
public:
	// How long Launch waits for a started program to register.
	static constexpr bigtime_t kLaunchTimeout = 10'000'000;

	// The teams of every live registered program, oldest registration first.
	// Entries whose program died are skipped and removed.
	status_t GetAppList(std::vector<team_id>* teams) const;
	// Only those registered under `signature`.
	status_t GetAppList(const char* signature, std::vector<team_id>* teams) const;
	// B_BAD_TEAM_ID when no live program is registered as `team`.
	status_t GetRunningAppInfo(team_id team, app_info* info) const;
	// The most recently registered live program with `signature`;
	// B_ERROR when none runs.
	status_t GetAppInfo(const char* signature, app_info* info) const;
	bool IsRunning(const char* signature) const;
	team_id TeamFor(const char* signature) const;

	// Delivers a copy of `message` (may be nullptr) to the running instance of
	// a single-launch program, or starts the program and delivers it once the
	// program has registered. B_OK; B_NOT_ALLOWED when the roster folder is
	// not private (see RosterDirectory); B_ENTRY_NOT_FOUND for an unknown signature
	// or a program file that is nowhere; B_LAUNCH_FAILED when it would not
	// start; B_TIMED_OUT when it did not register within kLaunchTimeout;
	// a send's error when the delivery failed. `team` receives the receiver.
	status_t Launch(const char* signature, const BMessage* message = nullptr,
	                team_id* team = nullptr) const;

	// Adds a launch table entry for this process (ahead of the file's).
	static void AddLaunchProgram(const char* signature, const char* program, uint32 flags,
	                             const char* registersAs = nullptr);

	// The roster folder, made when missing. B_NOT_ALLOWED, with `whyNot`
	// filled, when it is not a directory owned by the user and closed to
	// others (mode 0700).
	static status_t RosterDirectory(std::string* path, std::string* whyNot = nullptr);
};

extern const BRoster* be_roster;
