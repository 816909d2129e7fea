// Waiting for something another thread or program does, by polling a
// condition: a test never sleeps a fixed time and hopes.
#pragma once

#include <functional>

// Polls `condition` until it holds or `seconds` have passed; whether it held.
// The polls start a few milliseconds apart and widen, so a condition that
// runs a program does not keep the machine busy.
bool WaitUntil(const std::function<bool()>& condition, double seconds = 15);
// For what must not happen: whether `condition` still holds after `seconds`,
// polled all the while (false as soon as it fails).
bool HoldsFor(const std::function<bool()>& condition, double seconds);
