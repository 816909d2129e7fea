// Helpers for the application kit's tests: private temporary folders, a
// roster of their own, child processes and waiting for things to happen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "BMessage.h"

// A folder under /tmp removed with everything in it.
class TempFolder
{
public:
	TempFolder();
	~TempFolder();
	const std::string& Path() const { return fPath; }
	std::string operator/(const std::string& name) const { return fPath + "/" + name; }

private:
	std::string fPath;
};

// Points XDG_RUNTIME_DIR and XDG_CONFIG_HOME at folders of the test's own, so
// that it sees no other test's programs and no user's, and puts them back.
class PrivateRoster
{
public:
	PrivateRoster();
	~PrivateRoster();
	std::string RuntimeFolder() const { return fRuntime.Path(); }
	std::string RosterFolder() const { return fRuntime.Path() + "/quorvel"; }
	std::string ConfigFolder() const { return fConfig.Path(); }

private:
	TempFolder fRuntime;
	TempFolder fConfig;
	std::string fOldRuntime;
	std::string fOldConfig;
	bool fHadRuntime;
	bool fHadConfig;
};

// Polls `condition` every few milliseconds for up to `seconds`.
bool WaitUntil(const std::function<bool()>& condition, double seconds = 10);
// Lets the Qt event loop run while waiting.
bool PumpUntil(const std::function<bool()>& condition, double seconds = 10);

// Starts `arguments` with `environment` added to this process's.
pid_t Spawn(const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment = {}, const std::string& folder = "");
// The exit status (as waitpid gives it), or -1 when it did not end in time.
int WaitForExit(pid_t pid, double seconds = 10);
// Runs to the end; the exit code, with stderr into `errors` when given.
int RunProgram(const std::vector<std::string>& arguments, std::string* errors = nullptr);

std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix = ".msg");
bool WriteMessageFile(const std::string& path, const BMessage& message);
bool ReadMessageFile(const std::string& path, BMessage* message);
std::string FlatBytes(const BMessage& message);
// The folder of the running test executable.
std::string ExecutableFolder();
