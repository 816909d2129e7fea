// DataSetsBuild: the sets of a large 'QVda', or of a data file sent by
// reference, built away from the thread that dispatches, so that the windows
// go on answering meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/support/BMessage.h"

class BLooper;

// The sets rebuilt on a thread of their own. When they are ready, `done` is
// posted to the looper, unless the build was given up first (the destructor
// gives it up and waits for the thread).
class DataSetsBuild
{
public:
	// Builds the sets, and says what they did not take in `damage` or why
	// there are none in `failure`.
	using Builder = std::function<void(std::vector<std::unique_ptr<QVData>>* sets,
	                                   std::vector<std::string>* damage, std::string* failure)>;

	DataSetsBuild(std::unique_ptr<BMessage> message, BLooper* looper, uint32 done);
	DataSetsBuild(Builder build, BLooper* looper, uint32 done);
	~DataSetsBuild();

	// Once `done` arrived: the sets, which the caller owns from now on, and
	// what the message held that they did not take (DataSetsOf); `failure`,
	// when given, why nothing could be built.
	std::vector<std::unique_ptr<QVData>> TakeSets(std::vector<std::string>* damage,
	                                              std::string* failure = nullptr);

private:
	void _Build(uint32 done);

	Builder fBuilder;
	std::vector<std::unique_ptr<QVData>> fSets;
	std::vector<std::string> fDamage;
	std::string fFailure;
	std::mutex fLock;
	BLooper* fLooper;
	std::thread fThread;
};
