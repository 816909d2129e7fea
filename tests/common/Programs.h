// Starting the suite's programs and tools from a test, and waiting for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// Starts `arguments` (a bare name is looked up in PATH) with `environment`
// ("NAME=value") added to this process's, in `folder` when given, its output
// into the file `output` when given. The test's own platform choice
// (QT_QPA_PLATFORM, offscreen) is not passed on: a program started this way
// shows its windows on the test's X server.
pid_t Spawn(const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment = {}, const std::string& folder = "",
            const std::string& output = "");
// The exit status as waitpid gives it, or -1 when it did not end in time. A
// program the roster launched is not this process's child: it has ended when
// it no longer exists (or is a zombie nobody reaped yet), status 0.
int WaitForExit(pid_t pid, double seconds = 20);
// The exit code of a child, 128 + the signal that ended it, or -1 when it
// did not end in time.
int ExitCode(pid_t pid, double seconds = 20);
// Runs to the end; the exit code (-1 when it did not end normally within a
// minute), with stderr into `errors` and stdout into `output` when given, and
// `input` as all it reads on stdin when given (else it shares this process's).
int RunProgram(const std::vector<std::string>& arguments, std::string* errors = nullptr,
               std::string* output = nullptr, const std::optional<std::string>& input = {});
// `arguments` as a shell runs them at the end of a pipe that `file` is fed
// into, for RunProgram or Capture: a program's stdin that cannot seek.
std::vector<std::string> ThroughPipe(const std::string& file, std::vector<std::string> arguments);
// Runs to the end and gives what it printed on stdout; its exit code into
// `exitCode` when given.
std::string Capture(const std::vector<std::string>& arguments, int* exitCode = nullptr);
// Whether the process exists and has not ended (a zombie has ended).
bool ProcessAlive(pid_t pid);
// Whether the process is stopped by a signal (SIGSTOP and the like).
bool IsStopped(pid_t pid);
// The folder of the running test executable.
std::string ExecutableFolder();

// Programs a test started, ended with the test if they still run: woken if
// stopped, asked to end, then killed if they do not.
class ChildPrograms
{
public:
	ChildPrograms() = default;
	~ChildPrograms();
	ChildPrograms(const ChildPrograms&) = delete;
	ChildPrograms& operator=(const ChildPrograms&) = delete;

	pid_t Start(const std::vector<std::string>& arguments,
	            const std::vector<std::string>& environment = {}, const std::string& folder = "");
	// A program started otherwise (by the roster) that ends with the test too.
	void Adopt(pid_t pid) { fPids.push_back(pid); }
	// One that has ended and was waited for: its number may soon be another's.
	void Forget(pid_t pid);

private:
	std::vector<pid_t> fPids;
};
