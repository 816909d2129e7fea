// QVTableAsk: one request of a table set's figures, run on a thread of its
// own so that the window goes on answering: the sums over the table, and the
// first time also the sample drawn. When it is done, a message is posted to
// the looper; giving the request up (deleting it) cancels its queries on the
// server and waits for the thread.
#pragma once

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/support/BMessage.h"
#include "services/clickhouse/ClickHouseClient.h"
#include "services/clickhouse/TableRegression.h"
#include "services/clickhouse/TableSet.h"

class BLooper;

class QVTableAsk
{
public:
	struct SAnswer
	{
		bool answered = false;
		// One line: the server's name, then the reason.
		std::string whyNot;
		STableSums sums;
		bool withSample = false;
		std::vector<STablePoint> sample;
		time_t computed = 0;
	};

	// `points` > 0 asks for a sample of at most that many rows too.
	QVTableAsk(const STableSet& set, int64 points, BLooper* looper, const BMessage& done);
	~QVTableAsk();
	QVTableAsk(const QVTableAsk&) = delete;
	QVTableAsk& operator=(const QVTableAsk&) = delete;

	// Once `done` arrived.
	SAnswer Take();

private:
	void _Run();

	STableSet fSet;
	int64 fPoints;
	BMessage fDone;
	std::mutex fLock;
	BLooper* fLooper;
	// Made on the request's thread before it asks; Cancel may reach them
	// from the window's.
	std::unique_ptr<ClickHouseClient> fClient;
	std::unique_ptr<ClickHouseClient> fSampleClient;
	bool fGivenUp = false;
	std::atomic<bool> fEnded = false;
	SAnswer fAnswer;
	std::thread fThread;
};
