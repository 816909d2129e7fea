// A column-store server of a test's own: its config, data and logs in a
// folder inside the test's, listening on 127.0.0.1 only, on free ports
// (HTTP, native TCP, interserver). As root (CI) it runs as "nobody". It has
// a user with a password beside the default one, and may name other servers
// as the shards of a cluster "shards" (a Distributed table's cluster). It is
// stopped when the object goes.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "services/clickhouse/ClickHouseClient.h"

class ClickHouseServer
{
public:
	// `folder` is the test's own; the server's goes inside it, named `name`.
	explicit ClickHouseServer(const std::string& folder, const std::string& name = "clickhouse");
	~ClickHouseServer();
	ClickHouseServer(const ClickHouseServer&) = delete;
	ClickHouseServer& operator=(const ClickHouseServer&) = delete;

	// The cluster "shards" of these servers' native ports; before Start.
	void SetShards(const std::vector<int>& tcpPorts) { fShards = tcpPorts; }

	// Writes the config, starts the server and waits until it answers; false
	// with `whyNot` (and the end of its log) when it does not come up.
	bool Start(std::string* whyNot);
	void Stop();

	int HttpPort() const { return fHttpPort; }
	int TcpPort() const { return fTcpPort; }
	std::string Url() const;
	// The server as its user with a password sees it.
	SClickHouseServer Server() const;
	const std::string& User() const { return fUser; }
	const std::string& Password() const { return fPassword; }
	// Runs SQL as the default user; false with the server's reason.
	bool Execute(const std::string& sql, std::string* whyNot, std::string* answer = nullptr) const;

private:
	bool _WriteConfig(std::string* whyNot) const;

	std::string fFolder;
	std::string fUser = "quorvel";
	std::string fPassword = "s3cret-Tulip-42";
	std::vector<int> fShards;
	int fHttpPort = 0;
	int fTcpPort = 0;
	int fInterserverPort = 0;
	pid_t fServer = -1;
};
