// The clock and sleep calls of the core libraries (the wall-clock time in
// microseconds and a pause of a given length), and the running program's own
// file.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "platform/support/SupportDefs.h"

inline bigtime_t real_time_clock_usecs()
{
	using namespace std::chrono;
	return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

inline void snooze(bigtime_t microseconds)
{
	if (microseconds > 0)
		std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// The running program's executable as the kernel knows it (an absolute path
// with every link resolved); empty when it cannot be read.
std::string executable_path();
