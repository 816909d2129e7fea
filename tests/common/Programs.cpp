// Starting programs from a test and waiting for them.
#include "tests/common/Programs.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/support/OS.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"

// Programs are run by fork and exec, with stdin, stdout and stderr tied to files where asked for.
// Spawn returns at once with the process id, while RunProgram and Capture wait for the end and
// read the output back from a temporary folder. Waiting goes through WaitForExit, which polls and
// yields a raw wait status; CodeOf turns that into a plain exit code. ChildPrograms keeps the ids
// it started or adopted and ends those programs in its destructor.
extern char** environ;

namespace {

// The pointers borrow the strings' own buffers, so `strings` must stay alive and unchanged until
// exec. The null at the end is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
	std::vector<char*> pointers;
	for (std::string& text : strings)
		pointers.push_back(text.data());
	pointers.push_back(nullptr);
	return pointers;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added)
{
	std::vector<std::string> variables;
	// The 16 characters compared include the equals sign, so a variable whose name merely starts
	// the same way is kept.
	for (char** variable = environ; *variable != nullptr; ++variable)
		if (strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
			variables.push_back(*variable);
	variables.insert(variables.end(), added.begin(), added.end());
	return variables;
}

void Redirect(const std::string& path, int stream, int flags)
{
	int fd = open(path.c_str(), flags, 0600);
	// In the forked child, _exit skips the exit handlers and stdio buffers copied from the test
	// process.
	if (fd < 0)
		_exit(126);
	dup2(fd, stream);
	close(fd);
}

void RedirectInto(const std::string& path, int stream)
{
	Redirect(path, stream, O_WRONLY | O_CREAT | O_TRUNC);
}

// The state letter of /proc/PID/stat ('R', 'S', 'T', 'Z', …), or 0.
char StateOf(pid_t pid)
{
	std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
	// The program's name stands in parentheses and may itself hold spaces or a ")", so the last
	// one is sought: in "12 (a) b) S 1" the letter two places after it is S.
	size_t close = stat.rfind(')');
	return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

bool IsZombie(pid_t pid)
{
	return StateOf(pid) == 'Z';
}

int CodeOf(int status)
{
	if (status < 0)
		return -1;
	// Exit code 3 gives 3; an end by SIGKILL (9) gives 137.
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs to the end with stdout and stderr each into a file, and stdin from
// one, when given.
int RunInto(const std::vector<std::string>& arguments, const std::string& output,
            const std::string& errors, double seconds, const std::string& input = "")
{
	std::vector<std::string> argv = arguments;
	std::vector<std::string> variables = ChildEnvironment({});
	pid_t pid = fork();
	if (pid == 0) {
		if (!input.empty())
			Redirect(input, STDIN_FILENO, O_RDONLY);
		if (!output.empty())
			RedirectInto(output, STDOUT_FILENO);
		if (!errors.empty())
			RedirectInto(errors, STDERR_FILENO);
		execvpe(argv[0].c_str(), Pointers(argv).data(), Pointers(variables).data());
		_exit(127);
	}
	return WaitForExit(pid, seconds);
}

} // namespace

pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& folder, const std::string& output)
{
	std::vector<std::string> argv = arguments;
	std::vector<std::string> variables = ChildEnvironment(environment);
	pid_t pid = fork();
	if (pid == 0) {
		// The folder is changed first, so a relative `output` path is taken from the new folder.
		if (!folder.empty() && chdir(folder.c_str()) != 0)
			_exit(126);
		if (!output.empty())
			RedirectInto(output, STDOUT_FILENO);
		execvpe(argv[0].c_str(), Pointers(argv).data(), Pointers(variables).data());
		_exit(127);
	}
	return pid;
}

int WaitForExit(pid_t pid, double seconds)
{
	int status = -1;
	bool ended = WaitUntil(
	    [&] {
		    pid_t result = waitpid(pid, &status, WNOHANG);
		    if (result == pid)
			    return true;
		    // ECHILD also comes for a child already reaped, so a second wait for it gives 0, not
		    // its real status.
		    if (result < 0 && errno == ECHILD) {
			    status = 0;
			    return kill(pid, 0) != 0 || IsZombie(pid);
		    }
		    return false;
	    },
	    seconds);
	return ended ? status : -1;
}

int ExitCode(pid_t pid, double seconds)
{
	return CodeOf(WaitForExit(pid, seconds));
}

std::vector<std::string> ThroughPipe(const std::string& file, std::vector<std::string> arguments)
{
	// The shell takes `file` as $0 and the rest as "$@", so neither needs quoting. The pipe's exit
	// status is that of its last command, the program.
	arguments.insert(arguments.begin(), {"/bin/sh", "-c", "cat \"$0\" | \"$@\"", file});
	return arguments;
}

int RunProgram(const std::vector<std::string>& arguments, std::string* errors, std::string* output,
               const std::optional<std::string>& input)
{
	TempFolder folder;
	if (input.has_value() && !WriteFile(folder / "stdin", *input))
		return -1;
	// An input that is given but empty still becomes a file, so the program meets the end of its
	// stdin at once.
	int status = RunInto(arguments, output != nullptr ? folder / "stdout" : "", folder / "stderr",
	                     60, input.has_value() ? folder / "stdin" : "");
	if (errors != nullptr)
		*errors = ReadFile(folder / "stderr");
	if (output != nullptr)
		*output = ReadFile(folder / "stdout");
	return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Capture(const std::vector<std::string>& arguments, int* exitCode)
{
	TempFolder folder;
	int code = CodeOf(RunInto(arguments, folder / "stdout", "", 20));
	if (exitCode != nullptr)
		*exitCode = code;
	return ReadFile(folder / "stdout");
}

bool ProcessAlive(pid_t pid)
{
	// Signal 0 delivers nothing and only tests that the process exists, which holds for a zombie
	// too.
	return kill(pid, 0) == 0 && !IsZombie(pid);
}

std::string ExecutableFolder()
{
	std::string path = executable_path();
	return path.substr(0, path.rfind('/'));
}

ChildPrograms::~ChildPrograms()
{
	for (pid_t pid : fPids) {
		// A stopped process would leave SIGTERM pending, so it is continued first.
		kill(pid, SIGCONT);
		kill(pid, SIGTERM);
		if (WaitForExit(pid, 5) < 0) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
	}
}

pid_t ChildPrograms::Start(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& folder)
{
	pid_t pid = Spawn(arguments, environment, folder);
	fPids.push_back(pid);
	return pid;
}

void ChildPrograms::Forget(pid_t pid)
{
	fPids.erase(std::remove(fPids.begin(), fPids.end(), pid), fPids.end());
}

bool IsStopped(pid_t pid)
{
	return StateOf(pid) == 'T';
}
