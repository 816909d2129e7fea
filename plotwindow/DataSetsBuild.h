// DataSetsBuild: the sets of a large 'QVda' rebuilt away from the thread that
// dispatches, so that the windows go on answering meanwhile.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BMessage.h"
#include "Generation.h"

class BLooper;

// The sets rebuilt on a thread of their own. When they are ready, `done` is
// posted to the looper, unless the build was given up first (the destructor
// gives it up and waits for the thread).
class DataSetsBuild
{
public:
	DataSetsBuild(std::unique_ptr<BMessage> message, BLooper* looper, uint32 done);
	~DataSetsBuild();

	// Once `done` arrived: the sets, which the caller owns from now on, and
	// what the message held that they did not take (DataSetsOf).
	std::vector<std::unique_ptr<QVData>> TakeSets(std::vector<std::string>* damage);

private:
	void _Build(uint32 done);

	std::unique_ptr<BMessage> fMessage;
	std::vector<std::unique_ptr<QVData>> fSets;
	std::vector<std::string> fDamage;
	std::mutex fLock;
	BLooper* fLooper;
	std::thread fThread;
};
