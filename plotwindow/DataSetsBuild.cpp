// Building a message's sets on a thread of their own.
#include "plotwindow/DataSetsBuild.h"

#include <malloc.h>

#include "datamodel/QVData.h"
#include "platform/app/BLooper.h"
#include "plotwindow/PlotDataSets.h"

DataSetsBuild::DataSetsBuild(std::unique_ptr<BMessage> message, BLooper* looper, uint32 done)
    : DataSetsBuild(
          [taken = std::shared_ptr<BMessage>(std::move(message))](
              std::vector<std::unique_ptr<QVData>>* sets, std::vector<std::string>* damage,
              std::string*) mutable {
	          *sets = DataSetsOf(*taken, kSkipUnknown, damage);
	          taken.reset();
          },
          looper, done)
{
}

DataSetsBuild::DataSetsBuild(Builder build, BLooper* looper, uint32 done)
    : fBuilder(std::move(build)), fLooper(looper)
{
	fThread = std::thread(&DataSetsBuild::_Build, this, done);
}

DataSetsBuild::~DataSetsBuild()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fLooper = nullptr;
	}
	if (fThread.joinable())
		fThread.join();
}

std::vector<std::unique_ptr<QVData>> DataSetsBuild::TakeSets(std::vector<std::string>* damage,
                                                             std::string* failure)
{
	// The thread posted `done` as its last act: it ends at once.
	if (fThread.joinable())
		fThread.join();
	*damage = std::move(fDamage);
	if (failure != nullptr)
		*failure = std::move(fFailure);
	return std::move(fSets);
}

void DataSetsBuild::_Build(uint32 done)
{
	fBuilder(&fSets, &fDamage, &fFailure);
	// What the builder holds (the message) goes now, not with the build.
	fBuilder = nullptr;
	malloc_trim(0);
	std::lock_guard<std::mutex> lock(fLock);
	if (fLooper != nullptr)
		fLooper->PostMessage(done);
}
