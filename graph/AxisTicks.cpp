// The tick walk shared by the axis views.
#include "graph/AxisTicks.h"

#include <cmath>

#include "graph/KGGraphAxis.h"
#include "graph/MathHelpers.h"

namespace {

bool IsLogScale(const KGGraphAxis& axis)
{
	return axis.Scale() == eLog2Scale || axis.Scale() == eLog10Scale;
}

// Major ticks at the power of the base at or below the minimum, nudged up by
// a ten-thousandth of the first decade, and each power above; divisions - 1
// minor ticks in every decade.
void WalkLogTicks(KGGraphAxis& axis, const std::function<void(float)>& minor,
                  const std::function<void(float)>& major)
{
	const float minimum = axis.Min(), maximum = axis.Max(), base = axis.LogBase();
	float e = LogOfBase(minimum, base);
	if (Power(base, e) > minimum)
		e = e - 1;
	float start = Power(base, e);
	e = e + 1;
	float end = Power(base, e);
	start = start + (end - start) / 10000;
	const int divisions = axis.Divisions();
	for (int interval = 0; interval < kMaxAxisIntervals; interval++) {
		float step = (end - start) / float(divisions);
		float v = start;
		for (int k = 1; k < divisions; k++) {
			v += step;
			if (minimum <= v && v <= maximum)
				minor(v);
		}
		if (start > maximum * 1.00001f)
			return;
		major(start);
		start = end;
		e = e + 1;
		end = Power(base, e);
	}
}

} // namespace

// Each major tick of a linear axis is minimum + k x interval, reckoned afresh
// in double from the decimals the two stand for, its minor ticks likewise
// between it and the next: a running float sum drifts (-0.6 by 0.2 reaches
// 0.0000000298 where 0 belongs), and a tick within a millionth of an
// interval of 0 is 0.
void WalkAxisTicks(KGGraphAxis& axis, const std::function<void(float)>& minor,
                   const std::function<void(float)>& major)
{
	if (IsLogScale(axis)) {
		WalkLogTicks(axis, minor, major);
		return;
	}
	const float minimum = axis.Min(), maximum = axis.Max();
	const double first = ShortestDecimal(minimum), interval = ShortestDecimal(axis.Interval());
	auto tick = [&](double k) {
		double v = first + k * interval;
		return std::fabs(v) < 1e-6 * std::fabs(interval) ? 0.0f : float(v);
	};
	const int divisions = axis.Divisions();
	for (int k = 0; k < kMaxAxisIntervals; k++) {
		for (int j = 1; j < divisions; j++) {
			float v = tick(k + double(j) / divisions);
			if (minimum <= v && v <= maximum)
				minor(v);
		}
		float start = k == 0 ? minimum : tick(k);
		if (start > maximum * 1.00001f)
			return;
		major(start);
	}
}
