// The walk over an axis' ticks that both axis views draw: major ticks at the
// minimum and every interval above it (on a log axis at the power of the base
// at or below the minimum, nudged up by a ten-thousandth of the first decade,
// and each power above), and divisions − 1 minor ticks in every interval.
#pragma once

#include <functional>

class KGGraphAxis;

// Calls `minor` for each minor tick value inside the span and `major` for each
// major tick value, in drawing order. The walk stops after the first major
// tick above the maximum (with a tolerance of 1e-5 of it), and after at most
// kMaxAxisIntervals intervals, so an axis that was never validated cannot
// make it run without end.
void WalkAxisTicks(KGGraphAxis& axis, const std::function<void(float)>& minor,
                   const std::function<void(float)>& major);

constexpr int kMaxAxisIntervals = 1000;
