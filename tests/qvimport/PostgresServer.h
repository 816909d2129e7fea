// A PostgreSQL server of a test's own: a cluster made by initdb in the test's
// folder, reached only through a unix socket there, with a password for its
// one user. As root (CI) it runs as "nobody", since the server refuses root;
// it is stopped when the object goes.
#pragma once

#include <string>

#include <sys/types.h>

class PostgresServer
{
public:
	// `folder` is the test's own; the cluster goes in a folder inside it.
	explicit PostgresServer(const std::string& folder);
	~PostgresServer();
	PostgresServer(const PostgresServer&) = delete;
	PostgresServer& operator=(const PostgresServer&) = delete;

	// Makes the cluster and starts the server; false with `whyNot` (and the
	// server's log) when it does not come up.
	bool Start(std::string* whyNot);
	void Stop();

	// "host=… port=… dbname=postgres user=quorvel", without the password.
	std::string Connection() const;
	const std::string& Password() const { return fPassword; }
	// Runs SQL as the user; false with the server's reason.
	bool Execute(const std::string& sql, std::string* whyNot) const;

private:
	std::string fFolder;
	std::string fPassword = "s3cret-Tulip-42";
	uid_t fUser;
	gid_t fGroup;
	pid_t fServer = -1;
};
