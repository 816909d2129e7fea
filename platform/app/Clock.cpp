// The clock for timeouts, on CLOCK_MONOTONIC.
#include "platform/app/Clock.h"

#include <ctime>

bigtime_t system_time()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return bigtime_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}
