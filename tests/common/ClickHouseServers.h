// Two servers of the test program's own, started once for all its tests:
// the first names both as the shards of the cluster "shards".
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/ClickHouseServer.h"
#include "tests/common/TempFolder.h"

class ClickHouseServers
{
public:
	// The servers, started at the first call; a test fails at once when they
	// cannot be.
	static ClickHouseServers& Get()
	{
		static ClickHouseServers sServers;
		return sServers;
	}

	ClickHouseServer& First() { return *fFirst; }
	ClickHouseServer& Second() { return *fSecond; }
	bool Started() const { return fStarted; }
	const std::string& WhyNot() const { return fWhyNot; }

	// Runs SQL on the first server, failing the test with its reason.
	void Run(const std::string& sql, ClickHouseServer* server = nullptr)
	{
		std::string whyNot;
		EXPECT_TRUE((server != nullptr ? server : fFirst.get())->Execute(sql, &whyNot))
		    << sql << ": " << whyNot;
	}

private:
	// A free port can be taken by another test between its choice and the
	// server's bind, so a pair that does not start is tried again on ports
	// chosen afresh, in folders of their own.
	ClickHouseServers()
	{
		for (int attempt = 1; attempt <= kAttempts && !fStarted; attempt++) {
			std::string suffix =
			    attempt == 1 ? "" : std::string("-").append(std::to_string(attempt));
			fSecond.reset();
			fFirst = std::make_unique<ClickHouseServer>(fFolder.Path(), "first" + suffix);
			fSecond = std::make_unique<ClickHouseServer>(fFolder.Path(), "second" + suffix);
			fFirst->SetShards({fFirst->TcpPort(), fSecond->TcpPort()});
			fStarted = fFirst->Start(&fWhyNot) && fSecond->Start(&fWhyNot);
		}
	}

	static constexpr int kAttempts = 4;

	TempFolder fFolder;
	std::unique_ptr<ClickHouseServer> fFirst;
	std::unique_ptr<ClickHouseServer> fSecond;
	bool fStarted = false;
	std::string fWhyNot;
};

#define ASSERT_SERVERS_STARTED()                                                                   \
	ASSERT_TRUE(ClickHouseServers::Get().Started()) << ClickHouseServers::Get().WhyNot()
