// A column-store server of a test's own.
#include "tests/common/ClickHouseServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <netinet/in.h>

#include "tests/common/Programs.h"

namespace {

// Start looks for the server at this one path and does not search PATH.
const char kProgram[] = "/usr/sbin/clickhouse-server";

// A port no one listens on now, as the system hands one out.
int FreePort()
{
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	// The zeroed address leaves the port at 0, which asks the system to choose one; getsockname
	// then tells which. If either call fails the result stays 0, which Start reports as no free
	// ports.
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t length = sizeof(address);
	int port = 0;
	if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
	    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
		port = ntohs(address.sin_port);
	// Closed again so that the server itself can bind the port.
	close(fd);
	return port;
}

std::string ReadTail(const std::string& path)
{
	// A file that cannot be opened reads as empty, so a log not yet written adds nothing to the
	// message.
	std::ifstream file(path);
	std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// The name becomes the element's tag, and both texts go in as they are, so neither may hold
// characters that XML treats as markup. The user may connect from this machine only.
std::string UserBlock(const std::string& name, const std::string& password)
{
	return "<" + name + "><password>" + password +
	       "</password><networks><ip>127.0.0.1</ip><ip>::1</ip></networks>"
	       "<profile>default</profile><quota>default</quota></" +
	       name + ">\n";
}

} // namespace

// Only settles the folder's name and the ports; nothing is created on disk or run until Start.
ClickHouseServer::ClickHouseServer(const std::string& folder, const std::string& name)
    : fFolder(folder + "/" + name), fHttpPort(FreePort()), fTcpPort(FreePort()),
      fInterserverPort(FreePort())
{
}

ClickHouseServer::~ClickHouseServer()
{
	Stop();
}

std::string ClickHouseServer::Url() const
{
	return "http://127.0.0.1:" + std::to_string(fHttpPort);
}

SClickHouseServer ClickHouseServer::Server() const
{
	SClickHouseServer server;
	server.url = Url();
	server.user = fUser;
	server.password = fPassword;
	return server;
}

bool ClickHouseServer::_WriteConfig(std::string* whyNot) const
{
	std::string shards;
	// One shard with a single replica for each port in `fShards`. The config is written during
	// Start, so the ports must be in the list by then. Distributed tables find the cluster under
	// the name `shards`.
	for (int port : fShards)
		shards += "<shard><replica><host>127.0.0.1</host><port>" + std::to_string(port) +
		          "</port></replica></shard>";
	std::ofstream config(fFolder + "/config.xml");
	config << "<?xml version=\"1.0\"?>\n<yandex>\n"
	       << "<logger><level>warning</level><log>" << fFolder << "/server.log</log><errorlog>"
	       << fFolder << "/error.log</errorlog><console>0</console></logger>\n"
	       << "<listen_host>127.0.0.1</listen_host>\n"
	       << "<http_port>" << fHttpPort << "</http_port>\n"
	       << "<tcp_port>" << fTcpPort << "</tcp_port>\n"
	       << "<interserver_http_port>" << fInterserverPort << "</interserver_http_port>\n"
	       << "<path>" << fFolder << "/data/</path>\n<tmp_path>" << fFolder << "/tmp/</tmp_path>\n"
	       << "<user_files_path>" << fFolder << "/files/</user_files_path>\n"
	       << "<format_schema_path>" << fFolder << "/schemas/</format_schema_path>\n"
	       << "<users_config>users.xml</users_config>\n"
	       << "<default_profile>default</default_profile>\n"
	       << "<default_database>default</default_database>\n"
	       << "<mark_cache_size>268435456</mark_cache_size>\n"
	       << "<remote_servers><shards>" << shards << "</shards></remote_servers>\n"
	       << "</yandex>\n";
	std::ofstream users(fFolder + "/users.xml");
	users << "<?xml version=\"1.0\"?>\n<yandex>\n<profiles><default/></profiles>\n"
	      << "<quotas><default/></quotas>\n<users>\n"
	      << UserBlock("default", "") << UserBlock(fUser, fPassword) << "</users>\n</yandex>\n";
	// Flushing brings out write errors while they can still be reported. A stream whose file could
	// not be opened fails here as well.
	if (!config.flush() || !users.flush()) {
		*whyNot = "the server's config cannot be written in " + fFolder;
		return false;
	}
	return true;
}

bool ClickHouseServer::Start(std::string* whyNot)
{
	if (access(kProgram, X_OK) != 0) {
		*whyNot = "no column-store server is installed (tools/bootstrap.sh installs it)";
		return false;
	}
	if (fHttpPort == 0 || fTcpPort == 0 || fInterserverPort == 0) {
		*whyNot = "no free ports";
		return false;
	}
	// The server's user must reach its folder through the test's.
	std::string parent = fFolder.substr(0, fFolder.rfind('/'));
	chmod(parent.c_str(), 0755);
	// The result is not checked: an existing folder is fine, and one that cannot be made shows up
	// as a config that cannot be written.
	mkdir(fFolder.c_str(), 0755);
	if (!_WriteConfig(whyNot))
		return false;
	// As root the server runs as nobody, which must own its folder; the
	// server dies with the test either way.
	std::vector<std::string> arguments = {"setpriv", "--pdeathsig", "TERM"};
	if (geteuid() == 0) {
		const passwd* nobody = getpwnam("nobody");
		if (nobody == nullptr) {
			*whyNot = "there is no user nobody to run the server as";
			return false;
		}
		// The empty name stands for the folder itself. The server makes its data and log files in
		// there, so it needs the folder as well as the two files written above.
		for (const char* file : {"", "/config.xml", "/users.xml"}) {
			if (chown((fFolder + file).c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
				*whyNot = std::string("the server's folder cannot be given to its user: ") +
				          strerror(errno);
				return false;
			}
		}
		// setpriv wants to be told what to do with the supplementary groups when it changes the
		// group; here they are dropped.
		arguments.insert(arguments.end(), {"--reuid", std::to_string(nobody->pw_uid), "--regid",
		                                   std::to_string(nobody->pw_gid), "--clear-groups"});
	}
	// Comes last, since setpriv takes what follows its own options as the command. It then turns
	// into that command, so the process id from Spawn is the server's own.
	arguments.insert(arguments.end(), {kProgram, "--config-file=" + fFolder + "/config.xml"});
	std::string log = fFolder + "/output.log";
	fServer = Spawn(arguments, {}, fFolder, log);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	std::string answer, why;
	// The server takes a while to open its port, so a trivial query is repeated every 50 ms, for
	// up to 60 seconds, until one is answered. `why` keeps the last failure for the message.
	while (!Execute("SELECT 1", &why, &answer)) {
		// waitpid with WNOHANG gives 0 while the server runs, so a server that quits over its
		// config ends the wait at once.
		int status;
		if (std::chrono::steady_clock::now() > deadline ||
		    waitpid(fServer, &status, WNOHANG) != 0) {
			*whyNot = "the server did not start (" + why + "): " + ReadTail(log) +
			          ReadTail(fFolder + "/error.log");
			fServer = -1;
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return true;
}

void ClickHouseServer::Stop()
{
	// Lets Stop be called twice, or without a Start, as the destructor may do. It also keeps kill
	// from getting 0 or -1, which would signal the test's own process group or every process it
	// may reach.
	if (fServer <= 0)
		return;
	kill(fServer, SIGTERM);
	// SIGTERM lets the server shut down in order; only if it has not ended in time is it killed
	// outright.
	if (WaitForExit(fServer, 20) == -1) {
		kill(fServer, SIGKILL);
		WaitForExit(fServer, 5);
	}
	fServer = -1;
}

bool ClickHouseServer::Execute(const std::string& sql, std::string* whyNot,
                               std::string* answer) const
{
	// Sets no user, unlike Server(), which logs in as `fUser`. Start polls with this method too.
	SClickHouseServer server;
	server.url = Url();
	server.timeLimit = 30;
	ClickHouseClient client(server);
	// Takes the answer when the caller passes no place for it.
	std::string ignored;
	return client.Query(sql, answer != nullptr ? answer : &ignored, whyNot);
}
