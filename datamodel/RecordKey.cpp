// The process-wide key lock and the last key issued.
#include "RecordKey.h"

#include <mutex>

#include "OS.h"

namespace {

std::mutex sKeyLock;
int64 sLastKey = 0;

} // namespace

int64 MakeRecordKey()
{
	std::lock_guard<std::mutex> guard(sKeyLock);
	int64 reading = real_time_clock_usecs();
	sLastKey = reading > sLastKey ? reading : sLastKey + 1;
	return sLastKey;
}
