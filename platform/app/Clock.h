// The clocks of the application kit: the wall clock and snooze come from the
// support kit; the kit adds a clock for timeouts and the infinite timeout.
#pragma once

#include <cstdint>

#include "platform/support/OS.h"
#include "platform/support/SupportDefs.h"

constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

// Microseconds on a clock that never goes back, for timeouts.
bigtime_t system_time();
