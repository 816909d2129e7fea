// The process-wide key lock and the last key issued.
#include "datamodel/RecordKey.h"

#include <algorithm>
#include <mutex>

#include "platform/support/OS.h"

namespace {

// Keys come from the clock, under this lock that guards sLastKey, or from a value's bytes alone.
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

int64 MakeRecordKeys(int64 count)
{
	std::lock_guard<std::mutex> guard(sKeyLock);
	int64 reading = real_time_clock_usecs();
	int64 first = reading > sLastKey ? reading : sLastKey + 1;
	// Last key 100, reading 90 and count 3 give keys 101 to 103; a count below 1 still uses one
	// key.
	sLastKey = first + std::max<int64>(count, 1) - 1;
	return first;
}

int64 MakeValueKey(std::string_view value)
{
	uint64 hash = 0xcbf29ce484222325ull;
	for (char c : value) {
		// Where char is signed, bytes above 127 would otherwise sign-extend into the upper bits.
		hash ^= uint8(c);
		hash *= 0x100000001b3ull;
	}
	return int64(hash | (uint64(1) << 63));
}
