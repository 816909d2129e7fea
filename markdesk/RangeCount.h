// RangeCount: the rows the tables hold in the ranges a marking drag covered,
// counted on a thread of its own so that the marker window goes on answering.
// When the counts are in, `done` is posted to the looper; giving the count up
// (deleting it) cancels the queries on the server and waits for the thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/support/SupportDefs.h"
#include "services/clickhouse/ClickHouseClient.h"
#include "services/clickhouse/MarkedRange.h"

class BLooper;

class RangeCount
{
public:
	RangeCount(const std::vector<SMarkedRange>& ranges, BLooper* looper, uint32 done);
	~RangeCount();
	RangeCount(const RangeCount&) = delete;
	RangeCount& operator=(const RangeCount&) = delete;

	// Once `done` arrived: a count per range, or false with why not (the
	// server's name, then the reason).
	bool Take(std::vector<int64>* rows, std::string* whyNot);

private:
	void _Run(uint32 done);

	std::vector<SMarkedRange> fRanges;
	std::mutex fLock;
	BLooper* fLooper;
	std::unique_ptr<ClickHouseClient> fClient;
	bool fGivenUp = false;
	std::atomic<bool> fEnded = false;
	std::vector<int64> fRows;
	std::string fWhyNot;
	std::thread fThread;
};
