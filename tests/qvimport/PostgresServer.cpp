// A PostgreSQL server of a test's own.
#include "tests/qvimport/PostgresServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <glob.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <libpq-fe.h>

namespace {

// Runs a throwaway PostgreSQL cluster for one test. Start finds the server's programs, lets initdb
// fill the data folder, launches the server as a child process and polls until it accepts
// connections. Both programs go through StartAs and append to one log, whose tail becomes the
// reason when either fails. Execute needs a server that is up, and Stop, which the destructor also
// calls, ends and reaps it.
const char kUser[] = "quorvel";
const char kPort[] = "5432";

// The folder of the server's programs: pg_config's answer, else the newest
// Debian version installed.
std::string ServerPrograms()
{
	std::string folder;
	if (FILE* pipe = popen("pg_config --bindir 2>/dev/null", "r")) {
		char line[512] = {};
		if (fgets(line, sizeof(line), pipe) != nullptr)
			folder = line;
		pclose(pipe);
	}
	while (!folder.empty() && (folder.back() == '\n' || folder.back() == ' '))
		folder.pop_back();
	// pg_config can be installed without the server, so its folder counts only if initdb can be
	// run there.
	if (!folder.empty() && access((folder + "/initdb").c_str(), X_OK) == 0)
		return folder;
	glob_t found;
	if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
		folder = std::string(found.gl_pathv[found.gl_pathc - 1]);
	globfree(&found);
	return folder.substr(0, folder.rfind('/'));
}

// Starts `arguments` as the given user (when this process may change it),
// its output into `log`.
pid_t StartAs(uid_t user, gid_t group, const std::vector<std::string>& arguments,
              const std::string& log)
{
	// These pointers borrow the strings in `arguments`, and are gathered before the fork so that
	// the child need not allocate.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	pid_t pid = fork();
	if (pid != 0)
		return pid;
	int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
	if (fd >= 0) {
		dup2(fd, STDOUT_FILENO);
		dup2(fd, STDERR_FILENO);
	}
	// The order matters: once setuid gives up root, the groups can no longer be changed. The death
	// signal is set afterwards because a change of user clears it.
	if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
		_exit(126);
	// A test that dies takes its server with it.
	prctl(PR_SET_PDEATHSIG, SIGINT);
	execv(argv[0], argv.data());
	_exit(127);
}

std::string ReadLog(const std::string& path)
{
	std::ifstream file(path);
	std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	// Keeps the last 2000 bytes, where the failure is likely to stand; a log that cannot be opened
	// gives an empty text.
	return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

} // namespace

PostgresServer::PostgresServer(const std::string& folder)
    : fFolder(folder + "/postgres"), fUser(geteuid()), fGroup(getegid())
{
	if (geteuid() != 0)
		return;
	if (const passwd* nobody = getpwnam("nobody")) {
		fUser = nobody->pw_uid;
		fGroup = nobody->pw_gid;
	}
}

PostgresServer::~PostgresServer()
{
	Stop();
}

bool PostgresServer::Start(std::string* whyNot)
{
	std::string programs = ServerPrograms();
	if (programs.empty()) {
		*whyNot = "no PostgreSQL server is installed (tools/bootstrap.sh installs it)";
		return false;
	}
	// The server's user must reach its folder through the test's.
	std::string parent = fFolder.substr(0, fFolder.rfind('/'));
	chmod(parent.c_str(), 0755);
	mkdir(fFolder.c_str(), 0700);
	std::string passwordFile = fFolder + "/superuser";
	std::ofstream(passwordFile) << fPassword << "\n";
	// Without root this names the owner the files already have, so it changes nothing.
	if (chown(fFolder.c_str(), fUser, fGroup) != 0 ||
	    chown(passwordFile.c_str(), fUser, fGroup) != 0) {
		*whyNot =
		    std::string("the server's folder cannot be given to its user: ") + strerror(errno);
		return false;
	}
	std::string log = fFolder + "/log";
	std::string data = fFolder + "/data";
	pid_t initdb = StartAs(fUser, fGroup,
	                       {programs + "/initdb", "-D", data, "-U", kUser, "--pwfile", passwordFile,
	                        "--auth=scram-sha-256", "-E", "UTF8", "--no-locale", "--no-sync"},
	                       log);
	// A wait that fails leaves -1, which WIFEXITED does not take for a normal exit, so it counts
	// as a failed initdb.
	int status = -1;
	waitpid(initdb, &status, 0);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		*whyNot = "initdb failed: " + ReadLog(log);
		return false;
	}
	fServer = StartAs(fUser, fGroup,
	                  {programs + "/postgres", "-D", data, "-k", fFolder, "-p", kPort, "-c",
	                   "listen_addresses=", "-c", "fsync=off"},
	                  log);
	// PQping needs no valid password to tell whether the server accepts connections.
	std::string ping = Connection() + " connect_timeout=2";
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (PQping(ping.c_str()) != PQPING_OK) {
		// A nonzero waitpid means the server has already ended, so the loop need not run out its
		// 30 seconds.
		if (std::chrono::steady_clock::now() > deadline ||
		    waitpid(fServer, &status, WNOHANG) != 0) {
			*whyNot = "the server did not start: " + ReadLog(log);
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return true;
}

void PostgresServer::Stop()
{
	if (fServer <= 0)
		return;
	// A fast shutdown: the clients are told, the server ends at once.
	kill(fServer, SIGINT);
	int status;
	// Waits up to 200 × 50 ms, about 10 seconds. Once this loop has reaped the server, the next
	// waitpid returns -1, not 0, so SIGKILL goes only to one still running.
	for (int i = 0; i < 200 && waitpid(fServer, &status, WNOHANG) == 0; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	if (waitpid(fServer, &status, WNOHANG) == 0) {
		kill(fServer, SIGKILL);
		waitpid(fServer, &status, 0);
	}
	fServer = -1;
}

std::string PostgresServer::Connection() const
{
	// libpq takes a host that begins with a slash as the folder of the unix socket, and the port
	// as part of the socket's name.
	return "host=" + fFolder + " port=" + kPort + " dbname=postgres user=" + kUser;
}

bool PostgresServer::Execute(const std::string& sql, std::string* whyNot) const
{
	std::string connection = Connection() + " password=" + fPassword;
	PGconn* database = PQconnectdb(connection.c_str());
	bool done = PQstatus(database) == CONNECTION_OK;
	if (done) {
		PGresult* result = PQexec(database, sql.c_str());
		// For several statements in one string, PQexec returns the last result it reached, and an
		// error stops the rest.
		done =
		    PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
		PQclear(result);
	}
	// The message belongs to the connection, so it is copied before PQfinish frees it, which is
	// needed even after a failed connect.
	if (!done)
		*whyNot = PQerrorMessage(database);
	PQfinish(database);
	return done;
}
