// Helpers of the whole-program tests: a private X server, a private roster
// folder, child processes and waiting for what they do.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BMessage.h"

namespace e2e {

// Starts `argv` with the test's environment; Qt's platform choice of the test
// itself (offscreen) is not passed on, so the programs use the X server.
inline pid_t Spawn(const std::vector<std::string>& argv, const char* output = "/dev/null")
{
	pid_t pid = fork();
	if (pid != 0)
		return pid;
	unsetenv("QT_QPA_PLATFORM");
	int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
	if (fd >= 0) {
		dup2(fd, STDOUT_FILENO);
		close(fd);
	}
	std::vector<char*> args;
	for (const std::string& arg : argv)
		args.push_back(const_cast<char*>(arg.c_str()));
	args.push_back(nullptr);
	execvp(args[0], args.data());
	_exit(127);
}

// Waits for a child; its exit status, or -1 when it did not end in time.
inline int Wait(pid_t pid, double seconds = 20)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (std::chrono::steady_clock::now() < deadline) {
		int status = 0;
		if (waitpid(pid, &status, WNOHANG) == pid)
			return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return -1;
}

inline std::string ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Runs a command to its end and gives what it printed.
inline std::string Capture(const std::vector<std::string>& argv, int* exitStatus = nullptr)
{
	char path[] = "/tmp/qv-e2e-out-XXXXXX";
	int fd = mkstemp(path);
	close(fd);
	int status = Wait(Spawn(argv, path));
	if (exitStatus != nullptr)
		*exitStatus = status;
	std::string text = ReadFile(path);
	unlink(path);
	return text;
}

inline bool WaitUntil(const std::function<bool()>& done, double seconds = 15)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (std::chrono::steady_clock::now() < deadline) {
		if (done())
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return done();
}

inline bool ProcessAlive(pid_t pid)
{
	if (kill(pid, 0) != 0)
		return false;
	std::string status = ReadFile("/proc/" + std::to_string(pid) + "/stat");
	size_t close = status.rfind(')');
	return close == std::string::npos || close + 2 >= status.size() || status[close + 2] != 'Z';
}

inline bool WriteMessage(const BMessage& message, const std::string& path)
{
	std::vector<char> bytes(message.FlattenedSize());
	if (message.Flatten(bytes.data(), bytes.size()) != B_OK)
		return false;
	std::ofstream file(path, std::ios::binary);
	file.write(bytes.data(), bytes.size());
	return bool(file);
}

inline bool ReadMessage(const std::string& path, BMessage* message)
{
	std::string bytes = ReadFile(path);
	return !bytes.empty() && message->Unflatten(bytes.data(), bytes.size()) == B_OK;
}

// A temporary folder, the roster's runtime folder inside it, and (on request)
// a private X server, all made for one test and removed after it.
class Session
{
public:
	explicit Session(bool withDisplay)
	{
		char pattern[] = "/tmp/qv-e2e-XXXXXX";
		fDir = mkdtemp(pattern);
		std::string runtime = fDir + "/run";
		mkdir(runtime.c_str(), 0700);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
		std::string config = fDir + "/config";
		mkdir(config.c_str(), 0700);
		setenv("XDG_CONFIG_HOME", config.c_str(), 1);
		setenv("XDG_DATA_HOME", (fDir + "/data").c_str(), 1);
		if (withDisplay)
			_StartDisplay();
	}
	~Session()
	{
		for (pid_t pid : fChildren) {
			if (ProcessAlive(pid))
				kill(pid, SIGTERM);
			Wait(pid, 5);
		}
		if (fServer > 0) {
			kill(fServer, SIGTERM);
			// A server that went before it was asked to says why in its log.
			if (Wait(fServer, 5) != 0)
				fprintf(stderr, "the test's X server ended early:\n%s\n",
				        ReadFile(fDir + "/xvfb.log").c_str());
		}
		std::string command = "rm -rf '" + fDir + "'";
		if (system(command.c_str()) != 0)
			perror("rm");
	}

	const std::string& Dir() const { return fDir; }
	bool HasDisplay() const { return !fDisplay.empty(); }
	// Starts a program that the session ends if it is still running.
	pid_t Start(const std::vector<std::string>& argv)
	{
		pid_t pid = Spawn(argv);
		fChildren.push_back(pid);
		return pid;
	}

private:
	// X servers started at the same moment can both take one display number
	// (each reads the other's half-written lock file as stale), so the tests
	// start theirs one at a time, and a server that does not answer is replaced.
	// -noreset keeps the server from resetting each time its last client leaves
	// (the tests start one program after another).
	void _StartDisplay()
	{
		int lock = open("/tmp/quorvel-tests-xvfb.lock", O_RDWR | O_CREAT, 0666);
		if (lock >= 0)
			flock(lock, LOCK_EX);
		for (int attempt = 0; attempt < 3 && fDisplay.empty(); attempt++)
			_TryDisplay();
		if (lock >= 0)
			close(lock);
		if (!fDisplay.empty())
			setenv("DISPLAY", fDisplay.c_str(), 1);
	}

	void _TryDisplay()
	{
		int fds[2];
		if (pipe(fds) != 0)
			return;
		fServer = fork();
		if (fServer == 0) {
			close(fds[0]);
			int log = open((fDir + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			dup2(log, STDERR_FILENO);
			std::string fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
			       "-nolisten", "tcp", "-noreset", nullptr);
			_exit(127);
		}
		close(fds[1]);
		// The server writes the number and the newline separately, and dies
		// if the pipe is gone before the newline: read up to it.
		std::string line;
		char c;
		while (line.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n')
			line.push_back(c);
		close(fds[0]);
		std::string number = line.find_first_not_of("0123456789") == std::string::npos ? line : "";
		if (!number.empty() && _Answers(number)) {
			fDisplay = ":" + number;
			return;
		}
		kill(fServer, SIGTERM);
		waitpid(fServer, nullptr, 0);
		fServer = -1;
	}

	static bool _Answers(const std::string& number)
	{
		int fd = socket(AF_UNIX, SOCK_STREAM, 0);
		if (fd < 0)
			return false;
		sockaddr_un address{};
		address.sun_family = AF_UNIX;
		snprintf(address.sun_path, sizeof(address.sun_path), "/tmp/.X11-unix/X%s", number.c_str());
		bool answers = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
		close(fd);
		return answers;
	}

	std::string fDir;
	std::string fDisplay;
	pid_t fServer = -1;
	std::vector<pid_t> fChildren;
};

} // namespace e2e
