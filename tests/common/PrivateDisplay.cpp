// An X server of the test's own.
#include "tests/common/PrivateDisplay.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/Programs.h"

namespace {

bool Answers(const std::string& number)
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

} // namespace

PrivateDisplay::PrivateDisplay()
{
	_Start();
	if (IsRunning())
		fDisplayVariable = std::make_unique<ScopedVariable>("DISPLAY", fName);
}

PrivateDisplay::~PrivateDisplay()
{
	fDisplayVariable.reset();
	if (fServer <= 0)
		return;
	kill(fServer, SIGTERM);
	// A server that went before it was asked to says why in its log.
	if (ExitCode(fServer, 5) != 0)
		fprintf(stderr, "the test's X server ended early:\n%s\n",
		        ReadFile(fLogFolder / "xvfb.log").c_str());
}

// X servers started at the same moment can both take one display number (each
// reads the other's half-written lock file as stale), so the tests start
// theirs one at a time, and a server that does not answer is replaced. The
// server must not inherit the lock: it would hold it for as long as it runs.
void PrivateDisplay::_Start()
{
	int lock = open("/tmp/quorvel-tests-xvfb.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
	if (lock >= 0)
		flock(lock, LOCK_EX);
	for (int attempt = 0; attempt < 3 && !IsRunning(); attempt++)
		_TryStart();
	if (lock >= 0)
		close(lock);
}

// -noreset keeps the server from resetting each time its last client leaves
// (the tests start one program after another).
bool PrivateDisplay::_TryStart()
{
	int fds[2];
	if (pipe(fds) != 0)
		return false;
	std::string log = fLogFolder / "xvfb.log";
	fServer = fork();
	if (fServer == 0) {
		close(fds[0]);
		int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		dup2(logFd, STDERR_FILENO);
		std::string fd = std::to_string(fds[1]);
		execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
		       "tcp", "-noreset", nullptr);
		_exit(127);
	}
	close(fds[1]);
	// The server writes the number and the newline separately, and dies if the
	// pipe is gone before the newline: read up to it.
	std::string line;
	char c;
	while (line.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n')
		line.push_back(c);
	close(fds[0]);
	bool isNumber = !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
	if (isNumber && Answers(line)) {
		fName = ":" + line;
		return true;
	}
	kill(fServer, SIGTERM);
	waitpid(fServer, nullptr, 0);
	fServer = -1;
	return false;
}
