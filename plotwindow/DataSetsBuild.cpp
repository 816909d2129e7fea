// Building a message's sets on a thread of their own.
#include "DataSetsBuild.h"

#include <malloc.h>

#include "BLooper.h"
#include "PlotDataSets.h"
#include "QVData.h"

DataSetsBuild::DataSetsBuild(std::unique_ptr<BMessage> message, BLooper* looper, uint32 done)
    : fMessage(std::move(message)), fLooper(looper)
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

std::vector<std::unique_ptr<QVData>> DataSetsBuild::TakeSets(std::vector<std::string>* damage)
{
	// The thread posted `done` as its last act: it ends at once.
	if (fThread.joinable())
		fThread.join();
	*damage = std::move(fDamage);
	return std::move(fSets);
}

void DataSetsBuild::_Build(uint32 done)
{
	fSets = DataSetsOf(*fMessage, kSkipUnknown, &fDamage);
	fMessage.reset();
	malloc_trim(0);
	std::lock_guard<std::mutex> lock(fLock);
	if (fLooper != nullptr)
		fLooper->PostMessage(done);
}
