// The tick walk shared by the axis views.
#include "AxisTicks.h"

#include "KGGraphAxis.h"
#include "MathHelpers.h"

namespace {

bool IsLogScale(const KGGraphAxis& axis)
{
	return axis.Scale() == eLog2Scale || axis.Scale() == eLog10Scale;
}

} // namespace

void WalkAxisTicks(KGGraphAxis& axis, const std::function<void(float)>& minor,
                   const std::function<void(float)>& major)
{
	const float minimum = axis.Min(), maximum = axis.Max(), base = axis.LogBase();
	const bool logScale = IsLogScale(axis);
	float start, end, e = 0;
	if (logScale) {
		e = LogOfBase(minimum, base);
		// The first power must not lie above the minimum: for minimum 50 in base 10, an exponent
		// of 2 gives 100 and steps back to 1.
		if (Power(base, e) > minimum)
			e = e - 1;
		start = Power(base, e);
		e = e + 1;
		end = Power(base, e);
		start = start + (end - start) / 10000;
	} else {
		start = minimum;
		end = minimum + axis.Interval();
	}
	const int divisions = axis.Divisions();
	for (int interval = 0; interval < kMaxAxisIntervals; interval++) {
		// Worked out anew for each interval, since on a log axis they widen: 10 to 100, then 100
		// to 1000.
		float step = (end - start) / float(divisions);
		float v = start;
		for (int k = 1; k < divisions; k++) {
			v += step;
			// The first log interval can begin below the minimum, so its early minor ticks are
			// dropped; major ticks get no such check.
			if (minimum <= v && v <= maximum)
				minor(v);
		}
		if (start > maximum * 1.00001f)
			return;
		major(start);
		start = end;
		if (logScale) {
			e = e + 1;
			end = Power(base, e);
		} else {
			end = start + axis.Interval();
		}
	}
}
