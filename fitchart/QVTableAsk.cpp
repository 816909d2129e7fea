// A table set's figures asked for away from the window's thread.
#include "fitchart/QVTableAsk.h"

#include "platform/app/BLooper.h"

QVTableAsk::QVTableAsk(const STableSet& set, int64 points, BLooper* looper, const BMessage& done)
    : fSet(set), fPoints(points), fDone(done), fLooper(looper)
{
	fThread = std::thread(&QVTableAsk::_Run, this);
}

QVTableAsk::~QVTableAsk()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fLooper = nullptr;
		fGivenUp = true;
		for (ClickHouseClient* client : {fClient.get(), fSampleClient.get()}) {
			if (client != nullptr)
				client->Cancel();
		}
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

// The sample needs the count of rows first; it is then read beside the sums,
// each query on its own connection.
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
	int64 rows = 0;
	if (asked && fPoints > 0) {
		answer.withSample = true;
		asked = CountTableRows(*fClient, query, &rows, &whyNot);
	}
	if (asked) {
		std::string sampleWhyNot;
		bool sampled = true;
		std::thread sampling;
		if (answer.withSample) {
			sampling = std::thread([&] {
				sampled = ReadTableSample(*fSampleClient, query, rows, fPoints, &answer.sample,
				                          &sampleWhyNot);
			});
		}
		asked = ComputeTableSums(*fClient, query, &answer.sums, &whyNot);
		if (sampling.joinable())
			sampling.join();
		if (asked && !sampled) {
			asked = false;
			whyNot = sampleWhyNot;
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
}
