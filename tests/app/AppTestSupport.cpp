// Helpers for the application kit's tests.
#include "AppTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>

// Gives tests throwaway folders, environment variables that are put back afterwards, child
// processes with bounded waits, and messages stored in files. One polling loop only sleeps between
// checks, the other also runs Qt events. Waiting for a process builds on the sleeping loop, and
// running a program to its end builds on that wait plus a temporary folder for its stderr.
extern char** environ;

TempFolder::TempFolder()
{
	// mkdtemp overwrites the six X's in place, so the pattern must be a writable array.
	char pattern[] = "/tmp/qvapp-XXXXXX";
	fPath = mkdtemp(pattern);
}

TempFolder::~TempFolder()
{
	std::string command = "rm -rf '" + fPath + "'";
	(void)!system(command.c_str());
}

namespace {

void Swap(const char* name, const std::string& value, std::string* old, bool* had)
{
	// The old value is copied before setenv, which may invalidate the pointer from getenv. The
	// flag keeps an unset variable apart from an empty one.
	const char* current = getenv(name);
	*had = current != nullptr;
	*old = current != nullptr ? current : "";
	setenv(name, value.c_str(), 1);
}

void Restore(const char* name, const std::string& old, bool had)
{
	if (had)
		setenv(name, old.c_str(), 1);
	else
		unsetenv(name);
}

} // namespace

PrivateRoster::PrivateRoster()
{
	Swap("XDG_RUNTIME_DIR", fRuntime.Path(), &fOldRuntime, &fHadRuntime);
	Swap("XDG_CONFIG_HOME", fConfig.Path(), &fOldConfig, &fHadConfig);
}

PrivateRoster::~PrivateRoster()
{
	// The variables are put back before the folders go, since members are destroyed after this
	// body has run.
	Restore("XDG_RUNTIME_DIR", fOldRuntime, fHadRuntime);
	Restore("XDG_CONFIG_HOME", fOldConfig, fHadConfig);
}

bool WaitUntil(const std::function<bool()>& condition, double seconds)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	// The condition is checked before the clock, so it runs at least once even with 0 seconds.
	while (!condition()) {
		if (std::chrono::steady_clock::now() > end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return true;
}

bool PumpUntil(const std::function<bool()>& condition, double seconds)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!condition()) {
		if (std::chrono::steady_clock::now() > end)
			return false;
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		// processEvents returns at once when nothing is pending; the sleep keeps the loop from
		// spinning.
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}

pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& folder)
{
	std::vector<std::string> variables;
	for (char** variable = environ; *variable != nullptr; ++variable)
		variables.push_back(*variable);
	variables.insert(variables.end(), environment.begin(), environment.end());
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	// The pointers are taken only once the list is complete, because growing it could move the
	// strings.
	std::vector<char*> envp;
	for (std::string& variable : variables)
		envp.push_back(variable.data());
	envp.push_back(nullptr);

	pid_t pid = fork();
	if (pid == 0) {
		if (!folder.empty() && chdir(folder.c_str()) != 0)
			_exit(126);
		execve(argv[0], argv.data(), envp.data());
		// _exit skips the exit handlers and buffered output copied from the parent. 127 marks a
		// failed exec, 126 a failed chdir.
		_exit(127);
	}
	return pid;
}

namespace {

bool IsZombie(pid_t pid)
{
	std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
	std::string line;
	std::getline(stat, line);
	// The program name is in parentheses and may contain some itself, so the last one counts: in
	// "7 (a) b) Z 1" the state is two characters after it. A missing file gives an empty line and
	// so false.
	size_t close = line.rfind(')');
	return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

} // namespace

int WaitForExit(pid_t pid, double seconds)
{
	// A launched program is not this process's child: it has ended when it no
	// longer exists (or is a zombie nobody reaped yet).
	int status = -1;
	bool ended = WaitUntil(
	    [&] {
		    pid_t result = waitpid(pid, &status, WNOHANG);
		    if (result == pid)
			    return true;
		    if (result < 0 && errno == ECHILD) {
			    // Only a parent can collect an exit status, so the end of any other process is
			    // reported as 0.
			    status = 0;
			    return kill(pid, 0) != 0 || IsZombie(pid);
		    }
		    return false;
	    },
	    seconds);
	return ended ? status : -1;
}

int RunProgram(const std::vector<std::string>& arguments, std::string* errors)
{
	TempFolder folder;
	std::string errorFile = folder / "stderr";
	pid_t pid = fork();
	if (pid == 0) {
		int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		dup2(fd, 2);
		std::vector<char*> argv;
		for (const std::string& argument : arguments)
			argv.push_back(const_cast<char*>(argument.c_str()));
		argv.push_back(nullptr);
		execv(argv[0], argv.data());
		_exit(127);
	}
	int status = WaitForExit(pid, 60);
	if (errors != nullptr) {
		std::ifstream file(errorFile);
		errors->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}
	// An exit code of 3 arrives as status 768 and is returned as 3; a timeout or death by signal
	// gives -1.
	return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix)
{
	std::vector<std::string> names;
	if (DIR* directory = opendir(folder.c_str())) {
		while (dirent* entry = readdir(directory)) {
			std::string name = entry->d_name;
			// The size is checked first, or the subtraction would wrap round for names shorter
			// than the suffix. "a.msg" is compared from 5 - 4 = 1.
			if (name[0] != '.' && name.size() >= suffix.size() &&
			    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
				names.push_back(name);
		}
		closedir(directory);
	}
	std::sort(names.begin(), names.end());
	return names;
}

std::string FlatBytes(const BMessage& message)
{
	std::string bytes(size_t(message.FlattenedSize()), '\0');
	message.Flatten(bytes.data(), ssize_t(bytes.size()));
	return bytes;
}

bool WriteMessageFile(const std::string& path, const BMessage& message)
{
	std::ofstream file(path, std::ios::binary);
	file << FlatBytes(message);
	return bool(file);
}

bool ReadMessageFile(const std::string& path, BMessage* message)
{
	std::ifstream file(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	// A file that could not be opened has its fail bit set without end of file, and so gives
	// false.
	return file.good() || file.eof() ? message->Unflatten(bytes.data(), bytes.size()) == B_OK
	                                 : false;
}

std::string ExecutableFolder()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	// readlink adds no terminating zero, so the length it returns bounds the string; a failure
	// gives an empty folder.
	std::string folder(path, size_t(length > 0 ? length : 0));
	return folder.substr(0, folder.rfind('/'));
}
