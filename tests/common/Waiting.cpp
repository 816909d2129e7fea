// Waiting by polling a condition.
#include "tests/common/Waiting.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds)
{
	return Clock::now() +
	       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void Pause(std::chrono::milliseconds* interval)
{
	// Successive sleeps are 2, 4, 8, 16, 32 and then 50 ms.
	std::this_thread::sleep_for(*interval);
	*interval = std::min(*interval * 2, std::chrono::milliseconds(50));
}

} // namespace

bool WaitUntil(const std::function<bool()>& condition, double seconds)
{
	auto deadline = After(seconds);
	auto interval = std::chrono::milliseconds(2);
	// The condition is tested before the deadline, so it is polled at least once, and again after
	// the last sleep.
	while (!condition()) {
		if (Clock::now() > deadline)
			return false;
		Pause(&interval);
	}
	return true;
}

bool HoldsFor(const std::function<bool()>& condition, double seconds)
{
	auto deadline = After(seconds);
	auto interval = std::chrono::milliseconds(2);
	while (Clock::now() < deadline) {
		if (!condition())
			return false;
		Pause(&interval);
	}
	// A last poll catches a failure during the final pause; with zero seconds it is the only one.
	return condition();
}
