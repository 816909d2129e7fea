// Counting a table's rows in a range away from the window's thread.
#include "markdesk/RangeCount.h"

#include <chrono>

#include "platform/app/BLooper.h"
#include "services/clickhouse/TableRegression.h"

// Counts the rows of each range on a background thread and hands the result to a looper. _Run
// gathers the counts locally and publishes them under fLock; Take joins the thread before reading
// them. The destructor withdraws the looper, cancels until fEnded is set, then joins.
RangeCount::RangeCount(const std::vector<SMarkedRange>& ranges, BLooper* looper, uint32 done)
    : fRanges(ranges), fLooper(looper)
{
	fThread = std::thread(&RangeCount::_Run, this, done);
}

// A count that starts between two cancels is cancelled by the next.
RangeCount::~RangeCount()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fLooper = nullptr;
		fGivenUp = true;
	}
	while (!fEnded) {
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (fClient != nullptr)
				fClient->Cancel();
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	if (fThread.joinable())
		fThread.join();
}

bool RangeCount::Take(std::vector<int64>* rows, std::string* whyNot)
{
	if (fThread.joinable())
		fThread.join();
	*rows = fRows;
	*whyNot = fWhyNot;
	return fWhyNot.empty();
}

void RangeCount::_Run(uint32 done)
{
	std::vector<int64> counts;
	std::string whyNot;
	for (const SMarkedRange& marked : fRanges) {
		SClickHouseServer server;
		bool counted = TableSetServer(marked.set, &server, &whyNot);
		if (counted) {
			// Under this lock either fGivenUp is seen here, or the destructor finds the new client
			// and cancels it.
			std::lock_guard<std::mutex> lock(fLock);
			fClient = std::make_unique<ClickHouseClient>(server);
			counted = !fGivenUp;
		}
		int64 rows = 0;
		if (counted)
			counted = CountRowsInside(*fClient, TableQueryOf(marked.set), RangeSpan(marked.range),
			                          &rows, &whyNot);
		if (!counted) {
			// The prefix keeps whyNot non-empty even without a reason; Take reads an empty one as
			// success.
			whyNot = TableSetServerName(marked.set) + ": " + whyNot;
			break;
		}
		counts.push_back(rows);
	}
	std::lock_guard<std::mutex> lock(fLock);
	fRows = std::move(counts);
	fWhyNot = whyNot;
	if (fLooper != nullptr)
		fLooper->PostMessage(done);
	fEnded = true;
}
