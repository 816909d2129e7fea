// BRoster: the list of running programs, and Launch: the launch table, finding
// the program file, starting it detached, and delivering once it registered.
#include "platform/app/BRoster.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/app/BMessenger.h"
#include "platform/app/MessageWire.h"
#include "platform/app/RosterFolder.h"
#include "platform/support/OS.h"

namespace {
// Answers questions about running programs from the roster folder's entries and starts programs by
// signature. Launch first offers the message to a running single-launch instance; otherwise it
// looks up the program name, finds the file, starts it as a detached process, polls until it has
// registered, and then sends the message. Names come from entries added at run time, the built-in
// table and a configuration file, in that order. Added entries are shared between threads under a
// mutex.
BRoster sRoster;
}

const BRoster* be_roster = &sRoster;

namespace {

struct LaunchEntry
{
	std::string signature;
	std::string program;
	uint32 flags;
	// The signature the program registers under when it differs from the one it is launched by;
	// empty when they are the same.
	std::string registersAs;
};

const LaunchEntry kSuitePrograms[] = {
    {"application/x-KT.Quorvel.Plot.Dist", "freqchart", B_MULTIPLE_LAUNCH, ""},
    {"application/x-KT.Quorvel.Plot.2D", "fitchart", B_MULTIPLE_LAUNCH, ""},
    {"application/x_Quorvel.VadeZaro", "upgrader", B_SINGLE_LAUNCH, ""},
    {"application/x-QVMarker", "markdesk", B_SINGLE_LAUNCH, ""},
    // What the plotters launch the marker by.
    {"application/x-KT.QV.Mark", "markdesk", B_SINGLE_LAUNCH, "application/x-QVMarker"},
};

std::mutex sAddedLock;
std::vector<LaunchEntry> sAddedPrograms;

// A relative XDG_CONFIG_HOME is ignored. With no HOME either, the path is empty, the file does not
// open, and FindInConfig finds nothing.
std::string ConfigFile()
{
	const char* config = getenv("XDG_CONFIG_HOME");
	if (config != nullptr && config[0] == '/')
		return std::string(config) + "/quorvel/programs";
	const char* home = getenv("HOME");
	return home != nullptr ? std::string(home) + "/.config/quorvel/programs" : std::string();
}

bool FindInConfig(const char* signature, LaunchEntry* found)
{
	std::ifstream file(ConfigFile());
	std::string line;
	while (std::getline(file, line)) {
		std::istringstream words(line);
		LaunchEntry entry;
		std::string mode;
		// Lines with fewer than two words and lines starting with # are skipped; the first
		// matching line wins.
		if (!(words >> entry.signature >> entry.program) || entry.signature[0] == '#' ||
		    entry.signature != signature)
			continue;
		// Both words are optional. "application/x-Foo foo single" gives a single-launch entry with
		// registersAs empty; without "single" it would be multiple-launch.
		words >> mode >> entry.registersAs;
		entry.flags = mode == "single" ? B_SINGLE_LAUNCH : B_MULTIPLE_LAUNCH;
		*found = entry;
		return true;
	}
	return false;
}

// The first source with a match wins, so an added entry hides a built-in one, and both hide the
// configuration file.
bool FindLaunchEntry(const char* signature, LaunchEntry* found)
{
	{
		std::lock_guard<std::mutex> lock(sAddedLock);
		for (const LaunchEntry& entry : sAddedPrograms) {
			if (entry.signature == signature) {
				*found = entry;
				return true;
			}
		}
	}
	for (const LaunchEntry& entry : kSuitePrograms) {
		if (entry.signature == signature) {
			*found = entry;
			return true;
		}
	}
	return FindInConfig(signature, found);
}

bool IsExecutableFile(const std::string& path)
{
	struct stat info
	{
	};
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
	       access(path.c_str(), X_OK) == 0;
}

// Next to the running program's own file, else on PATH. Only bare names are
// looked up, so a table line cannot point anywhere else.
std::string FindProgramFile(const std::string& program)
{
	if (program.empty() || program.find('/') != std::string::npos)
		return std::string();
	std::string self = executable_path();
	if (!self.empty()) {
		std::string directory = self.substr(0, self.rfind('/'));
		if (IsExecutableFile(directory + "/" + program))
			return directory + "/" + program;
	}
	const char* path = getenv("PATH");
	std::istringstream directories(path != nullptr ? path : "");
	std::string directory;
	while (std::getline(directories, directory, ':')) {
		// Empty and relative PATH parts are skipped, so the result does not depend on the current
		// directory.
		if (!directory.empty() && directory[0] == '/' &&
		    IsExecutableFile(directory + "/" + program))
			return directory + "/" + program;
	}
	return std::string();
}

// Starts `path` detached (a grandchild, so nothing waits for it and it leaves
// no zombie); its process id, or -1.
team_id StartDetached(const std::string& path)
{
	int report[2];
	// The pipe reports the grandchild's process id and, if exec fails, its errno. Close-on-exec
	// shuts the write end when exec succeeds, so the parent then reads end of file instead of an
	// error.
	if (pipe2(report, O_CLOEXEC) != 0)
		return -1;
	pid_t child = fork();
	if (child < 0) {
		close(report[0]);
		close(report[1]);
		return -1;
	}
	if (child == 0) {
		close(report[0]);
		setsid();
		pid_t grandchild = fork();
		if (grandchild == 0) {
			char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
			execv(path.c_str(), arguments);
			int error = errno;
			(void)!write(report[1], &error, sizeof(error));
			// _exit skips the exit handlers and stdio buffers copied from the parent, which must
			// not run or be flushed twice.
			_exit(127);
		}
		(void)!write(report[1], &grandchild, sizeof(grandchild));
		_exit(grandchild > 0 ? 0 : 1);
	}
	// While the parent kept its own write end open, the second read would never see end of file.
	close(report[1]);
	// Reaps the short-lived middle process; the grandchild is then no longer this program's to
	// wait for.
	waitpid(child, nullptr, 0);
	pid_t started = -1;
	int execError = 0;
	bool gotPid = read(report[0], &started, sizeof(started)) == ssize_t(sizeof(started));
	bool execFailed = read(report[0], &execError, sizeof(execError)) == ssize_t(sizeof(execError));
	close(report[0]);
	// The pid and the error may arrive in either order, but two full reads mean that exec failed.
	// A failed second fork reports -1, which the last test turns down.
	return gotPid && !execFailed && started > 0 ? team_id(started) : -1;
}

// The entry that takes a launch's message: the started process, or for a
// single-launch program whichever instance registered.
bool WaitForRegistration(const std::string& signature, team_id started, bool single,
                         RosterEntry* entry)
{
	bigtime_t deadline = system_time() + BRoster::kLaunchTimeout;
	while (system_time() < deadline) {
		// Looked up by signature, not process id: the started process may find another instance
		// already running, hand over to it and end. For the same reason its death does not stop
		// the wait.
		if (single && RosterFolder::FindSignature(signature.c_str(), entry))
			return true;
		if (!single && RosterFolder::FindTeam(started, entry) && entry->signature == signature)
			return true;
		// A multiple-launch program that died will never register.
		if (!single && RosterFolder::ProcessStartTime(started) == 0)
			return false;
		snooze(2000);
	}
	return false;
}

status_t Deliver(const RosterEntry& entry, const BMessage* message, team_id* team)
{
	// Set before sending, so the caller learns the team even when delivery fails.
	if (team != nullptr)
		*team = entry.team;
	if (message == nullptr)
		return B_OK;
	// Addressed by team, so that with several instances of one signature the message reaches this
	// one and not the latest registered.
	BMessenger messenger(nullptr, entry.team);
	if (!messenger.IsValid())
		return B_BAD_PORT_ID;
	return messenger.SendMessage(message, nullptr, BRoster::kLaunchTimeout);
}

} // namespace

status_t BRoster::GetAppList(std::vector<team_id>* teams) const
{
	teams->clear();
	for (const RosterEntry& entry : RosterFolder::Entries())
		teams->push_back(entry.team);
	return B_OK;
}

status_t BRoster::GetAppList(const char* signature, std::vector<team_id>* teams) const
{
	teams->clear();
	for (const RosterEntry& entry : RosterFolder::Entries()) {
		// A null signature matches nothing and gives an empty list, still with B_OK.
		if (signature != nullptr && entry.signature == signature)
			teams->push_back(entry.team);
	}
	return B_OK;
}

namespace {

void FillInfo(const RosterEntry& entry, app_info* info)
{
	*info = app_info();
	info->team = entry.team;
	info->flags = entry.flags;
	// "/opt/q/freqchart" splits into directory "/opt/q" and name "freqchart"; a path without a
	// slash leaves the ref as it was reset.
	size_t slash = entry.executable.rfind('/');
	if (slash != std::string::npos) {
		info->ref = entry_ref(entry.executable.substr(0, slash).c_str(),
		                      entry.executable.substr(slash + 1).c_str());
	}
	strncpy(info->signature, entry.signature.c_str(), B_MIME_TYPE_LENGTH - 1);
}

} // namespace

status_t BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	RosterEntry entry;
	if (!RosterFolder::FindTeam(team, &entry))
		return B_BAD_TEAM_ID;
	FillInfo(entry, info);
	return B_OK;
}

status_t BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	RosterEntry entry;
	if (signature == nullptr || !RosterFolder::FindSignature(signature, &entry))
		return B_ERROR;
	FillInfo(entry, info);
	return B_OK;
}

bool BRoster::IsRunning(const char* signature) const
{
	RosterEntry entry;
	return signature != nullptr && RosterFolder::FindSignature(signature, &entry);
}

// Failure comes back in place of a team, so callers must check for B_ERROR before using the
// result.
team_id BRoster::TeamFor(const char* signature) const
{
	RosterEntry entry;
	if (signature == nullptr || !RosterFolder::FindSignature(signature, &entry))
		return B_ERROR;
	return entry.team;
}

status_t BRoster::Launch(const char* signature, const BMessage* message, team_id* team) const
{
	if (team != nullptr)
		*team = -1;
	if (!RosterFolder::IsValidSignature(signature))
		return B_BAD_VALUE;
	// A program started now could not register either.
	std::string folder;
	if (RosterFolder::Path(&folder, nullptr) != B_OK)
		return B_NOT_ALLOWED;
	LaunchEntry launch;
	bool known = FindLaunchEntry(signature, &launch);
	// Launching "application/x-KT.QV.Mark" waits for and looks up "application/x-QVMarker". An
	// unknown signature stands for itself, so a running single-launch program outside the tables
	// still gets the message.
	std::string registersAs = known && !launch.registersAs.empty() ? launch.registersAs : signature;

	// A running single-launch instance takes the message.
	RosterEntry running;
	// The flags of the running instance decide here, not those of the launch entry. A
	// multiple-launch program falls through and is started again.
	if (RosterFolder::FindSignature(registersAs.c_str(), &running) &&
	    (running.flags & B_LAUNCH_MASK) == B_SINGLE_LAUNCH)
		return Deliver(running, message, team);
	if (!known)
		return B_ENTRY_NOT_FOUND;
	std::string path = FindProgramFile(launch.program);
	if (path.empty())
		return B_ENTRY_NOT_FOUND;

	team_id started = StartDetached(path);
	if (started < 0)
		return B_LAUNCH_FAILED;
	bool single = (launch.flags & B_LAUNCH_MASK) == B_SINGLE_LAUNCH;
	RosterEntry registered;
	// B_TIMED_OUT also covers a multiple-launch program that died before registering; the caller's
	// team stays -1.
	if (!WaitForRegistration(registersAs, started, single, &registered))
		return B_TIMED_OUT;
	return Deliver(registered, message, team);
}

void BRoster::AddLaunchProgram(const char* signature, const char* program, uint32 flags,
                               const char* registersAs)
{
	std::lock_guard<std::mutex> lock(sAddedLock);
	// Inserted at the front, so the latest addition for a signature is found first. The signature
	// and program must not be null, as strings are built from them.
	sAddedPrograms.insert(
	    sAddedPrograms.begin(),
	    LaunchEntry{signature, program, flags, registersAs != nullptr ? registersAs : ""});
}

status_t BRoster::RosterDirectory(std::string* path, std::string* whyNot)
{
	return RosterFolder::Path(path, whyNot);
}
