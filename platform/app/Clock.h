// The wall clock and sleeping.
#pragma once

#include <cstdint>

#include "SupportDefs.h"

constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

// Microseconds since the epoch, wall-clock time.
bigtime_t real_time_clock_usecs();
// Microseconds on a clock that never goes back, for timeouts.
bigtime_t system_time();
// Sleeps for at least `microseconds`; B_OK, or B_BAD_VALUE for a negative time.
status_t snooze(bigtime_t microseconds);
