// The client against real servers: answers, the server's reasons in one
// line, credentials in headers, the time limit and cancelling, and a table
// spread over two shards counted as one.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "services/clickhouse/ClickHouseClient.h"
#include "services/clickhouse/ClickHouseText.h"
#include "tests/common/ClickHouseServers.h"
#include "tests/common/Waiting.h"

namespace {

TEST(ClickHouseTextTest, QuotesNamesAndText)
{
	EXPECT_EQ(QuoteIdentifier("plain"), "`plain`");
	EXPECT_EQ(QuoteIdentifier("a`b\\c"), "`a\\`b\\\\c`");
	EXPECT_EQ(QuoteString("it's"), "'it\\'s'");
}

TEST(ClickHouseTextTest, FilterIsOneExpression)
{
	struct
	{
		const char* filter;
		bool one;
	} cases[] = {
	    {"x > 1", true},
	    {"(x > 1) OR (y < 2)", true},
	    {"name = 'a;b' AND note = ')'", true},
	    {"x > 1; DROP TABLE t", false},
	    {"x > 1) OR (1", false},
	    {"(x > 1", false},
	    {"x > 1 -- the rest", false},
	    {"x > 1 /* */", false},
	    {"name = 'open", false},
	    {"  ", false},
	};
	for (const auto& test : cases) {
		std::string whyNot;
		EXPECT_EQ(CheckFilter(test.filter, &whyNot), test.one) << test.filter << ": " << whyNot;
		EXPECT_EQ(whyNot.find('\n'), std::string::npos);
	}
}

TEST(ClickHouseTextTest, RefusesUrlsWithCredentials)
{
	SClickHouseServer server;
	std::string whyNot;
	EXPECT_TRUE(ParseServerUrl("http://db.example:8123/", &server, &whyNot)) << whyNot;
	EXPECT_EQ(server.url, "http://db.example:8123");
	EXPECT_FALSE(ParseServerUrl("http://ann:hunter2@db.example:8123", &server, &whyNot));
	EXPECT_EQ(whyNot.find("hunter2"), std::string::npos) << whyNot;
	EXPECT_FALSE(ParseServerUrl("db.example:8123", &server, &whyNot));
	EXPECT_FALSE(ParseServerUrl("http://db.example:8123/?user=ann", &server, &whyNot));
}

TEST(ClickHouseClientTest, AnswersAsTheUserWithAPassword)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseServer& first = ClickHouseServers::Get().First();
	ClickHouseClient client(first.Server());
	std::string answer, whyNot;
	ASSERT_TRUE(
	    client.Query("SELECT currentDatabase(), 6 * 7 FORMAT TabSeparated", &answer, &whyNot))
	    << whyNot;
	EXPECT_EQ(answer, "default\t42\n");

	SClickHouseServer wrong = first.Server();
	wrong.password = "not-the-Password-9";
	ClickHouseClient refused(wrong);
	EXPECT_FALSE(refused.Query("SELECT 1", &answer, &whyNot));
	EXPECT_NE(whyNot.find("Wrong password"), std::string::npos) << whyNot;
	EXPECT_EQ(whyNot.find(wrong.password), std::string::npos) << whyNot;
}

TEST(ClickHouseClientTest, EachFailureIsOneLineWithTheReason)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseServer& first = ClickHouseServers::Get().First();
	ClickHouseServers::Get().Run("CREATE TABLE IF NOT EXISTS reasons (x Float64) ENGINE = Memory");
	SClickHouseServer down = first.Server();
	down.url = "http://127.0.0.1:1";
	struct
	{
		SClickHouseServer server;
		const char* query;
		const char* reason;
	} cases[] = {
	    {first.Server(), "SELECT * FROM missing", "Table default.missing doesn't exist"},
	    {first.Server(), "SELECT nothing FROM reasons", "nothing"},
	    {first.Server(), "SELEKT 1", "Syntax error"},
	    {down, "SELECT 1", "cannot connect"},
	};
	for (const auto& test : cases) {
		ClickHouseClient client(test.server);
		std::string answer, whyNot;
		EXPECT_FALSE(client.Query(test.query, &answer, &whyNot)) << test.query;
		EXPECT_NE(whyNot.find(test.reason), std::string::npos) << test.query << ": " << whyNot;
		EXPECT_EQ(whyNot.find('\n'), std::string::npos) << whyNot;
	}
	EXPECT_EQ(ClickHouseClient(first.Server()).Name(),
	          "clickhouse 127.0.0.1:" + std::to_string(first.HttpPort()));
}

// Whether a query with `marker` in its text runs on the server (which keeps
// no comments of a query).
bool Running(const std::string& marker)
{
	std::string answer, whyNot;
	ClickHouseServers::Get().First().Execute(
	    "SELECT count() FROM system.processes WHERE query LIKE '%" + marker +
	        "%' AND query NOT LIKE '%system.processes%'",
	    &whyNot, &answer);
	return answer != "0\n";
}

TEST(ClickHouseClientTest, AQueryOverItsTimeLimitIsStopped)
{
	ASSERT_SERVERS_STARTED();
	SClickHouseServer server = ClickHouseServers::Get().First().Server();
	server.timeLimit = 1;
	ClickHouseClient client(server);
	std::string answer, whyNot;
	auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(
	    client.Query("SELECT count() FROM system.numbers WHERE number % 11 = 3", &answer, &whyNot));
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
	EXPECT_NE(whyNot.find("time limit of 1 s"), std::string::npos) << whyNot;
	EXPECT_TRUE(WaitUntil([] { return !Running("% 11 = 3"); }, 10));
}

TEST(ClickHouseClientTest, CancelStopsTheQueryOnTheServer)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	std::thread canceller([&] {
		WaitUntil([] { return Running("% 13 = 3"); }, 10);
		client.Cancel();
	});
	std::string answer, whyNot;
	EXPECT_FALSE(
	    client.Query("SELECT count() FROM system.numbers WHERE number % 13 = 3", &answer, &whyNot));
	canceller.join();
	EXPECT_EQ(whyNot, "cancelled");
	EXPECT_TRUE(WaitUntil([] { return !Running("% 13 = 3"); }, 10));
	// A cancel reaches the query running only; a stop every later one too.
	EXPECT_TRUE(client.Query("SELECT 1", &answer, &whyNot)) << whyNot;
	client.Stop();
	EXPECT_FALSE(client.Query("SELECT 1", &answer, &whyNot));
	EXPECT_EQ(whyNot, "cancelled");
}

TEST(ClickHouseClientTest, ADistributedTableCountsEveryShard)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseServers& servers = ClickHouseServers::Get();
	for (ClickHouseServer* server : {&servers.First(), &servers.Second()})
		servers.Run("CREATE TABLE IF NOT EXISTS part (x Float64) ENGINE = MergeTree ORDER BY x",
		            server);
	servers.Run("INSERT INTO part SELECT number FROM system.numbers LIMIT 1000", &servers.First());
	servers.Run("INSERT INTO part SELECT number + 1000 FROM system.numbers LIMIT 500",
	            &servers.Second());
	servers.Run("CREATE TABLE IF NOT EXISTS whole AS part "
	            "ENGINE = Distributed(shards, default, part, rand())");
	ClickHouseClient client(servers.First().Server());
	std::string answer, whyNot;
	ASSERT_TRUE(client.Query("SELECT count(), min(x), max(x) FROM whole FORMAT TabSeparated",
	                         &answer, &whyNot))
	    << whyNot;
	EXPECT_EQ(answer, "1500\t0\t1499\n");
}

} // namespace
