// The wall clock and sleeping, on clock_gettime and nanosleep.
#include "Clock.h"

#include <cerrno>
#include <ctime>

namespace {

// Reads the wall and monotonic clocks as whole microseconds, dropping the nanosecond remainder,
// and sleeps for a given number of microseconds.
bigtime_t Microseconds(clockid_t clock)
{
	timespec now{};
	clock_gettime(clock, &now);
	return bigtime_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

} // namespace

bigtime_t real_time_clock_usecs()
{
	return Microseconds(CLOCK_REALTIME);
}

bigtime_t system_time()
{
	return Microseconds(CLOCK_MONOTONIC);
}

status_t snooze(bigtime_t microseconds)
{
	if (microseconds < 0)
		return B_BAD_VALUE;
	timespec left{time_t(microseconds / 1'000'000), long(microseconds % 1'000'000) * 1000};
	// nanosleep stores the unslept rest in `left`, so an interrupting signal does not lengthen the
	// sleep.
	while (nanosleep(&left, &left) != 0 && errno == EINTR) {
	}
	return B_OK;
}
