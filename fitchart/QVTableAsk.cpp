// A table set's figures asked for away from the window's thread.
#include "fitchart/QVTableAsk.h"

#include <chrono>

#include "platform/app/BLooper.h"

QVTableAsk::QVTableAsk(const STableSet& set, int64 points, BLooper* looper, const BMessage& done)
    : fSet(set), fPoints(points), fDone(done), fLooper(looper)
{
	fThread = std::thread(&QVTableAsk::_Run, this);
}

// A query that starts between two cancels is cancelled by the next: the
// request is cancelled until its thread has ended.
QVTableAsk::~QVTableAsk()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fLooper = nullptr;
		fGivenUp = true;
	}
	while (!fEnded) {
		{
			std::lock_guard<std::mutex> lock(fLock);
			for (ClickHouseClient* client : {fClient.get(), fSampleClient.get()}) {
				if (client != nullptr)
					client->Cancel();
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	if (fThread.joinable())
		fThread.join();
}

QVTableAsk::SAnswer QVTableAsk::Take()
{
	if (fThread.joinable())
		fThread.join();
	return std::move(fAnswer);
}

// The sums over the table on one connection; beside them the rows counted
// (a stored table's count costs nothing) and then the sample on another.
void QVTableAsk::_Run()
{
	SAnswer answer;
	const std::string name = TableSetServerName(fSet);
	SClickHouseServer server;
	std::string whyNot;
	bool asked = TableSetServer(fSet, &server, &whyNot);
	if (asked) {
		std::lock_guard<std::mutex> lock(fLock);
		fClient = std::make_unique<ClickHouseClient>(server);
		fSampleClient = std::make_unique<ClickHouseClient>(server);
		asked = !fGivenUp;
	}
	const STableQuery query = TableQueryOf(fSet);
	if (asked) {
		std::string sumsWhyNot;
		bool summed = false;
		std::thread summing(
		    [&] { summed = ComputeTableSums(*fClient, query, &answer.sums, &sumsWhyNot); });
		if (fPoints > 0) {
			answer.withSample = true;
			int64 rows = 0;
			asked = CountFilteredRows(*fSampleClient, query, &rows, &whyNot) &&
			        ReadTableSample(*fSampleClient, query, rows, fPoints, &answer.sample, &whyNot);
			// The sums are not waited for when the sample already failed.
			if (!asked)
				fClient->Cancel();
		}
		summing.join();
		if (asked && !summed) {
			asked = false;
			whyNot = sumsWhyNot;
		}
	}
	answer.answered = asked;
	if (!asked)
		answer.whyNot = name + ": " + whyNot;
	answer.computed = time(nullptr);
	std::lock_guard<std::mutex> lock(fLock);
	fAnswer = std::move(answer);
	if (fLooper != nullptr)
		fLooper->PostMessage(&fDone);
	fEnded = true;
}
