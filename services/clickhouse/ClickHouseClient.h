// Queries to a column-store server through its HTTP interface: the query in
// the body of a POST, the user and password in headers (never in the URL,
// never in a message), a time limit the server keeps and one this side
// keeps, after which the query is killed on the server by its id.
//
// Every failure is one line without the server's name ("cannot connect:
// Connection refused", "Table default.hits doesn't exist."); Name() gives
// the name a caller puts before it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

struct SClickHouseServer
{
	// "http://host:port"; a URL that holds a user or password is refused.
	std::string url;
	std::string user;
	// Sent in a header only.
	std::string password;
	std::string database;
	// The longest a query may run, on the server and here.
	int timeLimit = 60;
};

// False with `whyNot` when `url` is not an http:// or https:// URL or holds
// credentials ("user:password@"): a command line is seen by anyone.
bool ParseServerUrl(const std::string& url, SClickHouseServer* server, std::string* whyNot);

class ClickHouseClient
{
public:
	explicit ClickHouseClient(const SClickHouseServer& server);

	// "clickhouse 127.0.0.1:8123", for messages.
	std::string Name() const;

	// Runs `query` and gives its whole answer.
	bool Query(const std::string& query, std::string* answer, std::string* whyNot);
	// Runs `query`, handing its answer to `take` as it comes; `take` returns
	// false to stop (the query is then killed and false returned, `whyNot`
	// left as `take` set it).
	// `settings` are the server's settings for this query, as URL parameters
	// ("wait_end_of_query=1").
	bool Stream(const std::string& query, const std::function<bool(const char*, size_t)>& take,
	            std::string* whyNot, const std::string& settings = "");
	// Stops the query running, from any thread: it fails with "cancelled".
	void Cancel() { fCancelled = true; }
	// Cancels the query running and every later one, from any thread: for a
	// client whose asker gave up, between whose queries a Cancel would be
	// missed.
	void Stop()
	{
		fStopped = true;
		fCancelled = true;
	}

private:
	bool _Run(const std::string& query, const std::string& id, const std::string& settings,
	          const std::function<bool(const char*, size_t)>& take, std::string* whyNot);
	void _Kill(const std::string& id);
	std::string _NewQueryId();

	SClickHouseServer fServer;
	std::atomic<bool> fCancelled = false;
	std::atomic<bool> fStopped = false;
};

// The columns of `table` with their types as the server describes them
// ("UInt32", "Nullable(Float64)"), by name.
bool DescribeTable(ClickHouseClient& client, const std::string& table,
                   std::map<std::string, std::string>* types, std::string* whyNot);
