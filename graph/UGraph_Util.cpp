// Axis scaling. The arithmetic is single precision on purpose: every step is
// rounded to a float before it is used again, so (1.1, 1.9) scales to a bottom of
// 1.0999998, and (23, 24) to 22.999992 .. 24.099997.
#include "graph/UGraph_Util.h"

#include <cmath>

#include "graph/KGGraphAxis.h"

namespace {

enum ERounding
{
	kRoundNearest,
	kRoundUp
};

float Mantissa(float m, ERounding rounding)
{
	if (rounding == kRoundNearest) {
		if (m < 1.5f)
			return 1.0f;
		if (m < 2.5f)
			return 2.0f;
		if (m < 7.5f)
			return 5.0f;
		return 10.0f;
	}
	if (m <= 1.0f)
		return 1.0f;
	if (m <= 2.0f)
		return 2.0f;
	if (m <= 2.5f)
		return 2.5f;
	if (m <= 5.0f)
		return 5.0f;
	return 10.0f;
}

// Scales |x| into 1..10 by tens, picks the mantissa, and scales it back by the
// same number of tens.
float RoundNumber(float x, ERounding rounding)
{
	if (x == 0 || !std::isfinite(x))
		return x == 0 ? 0.0f : x;
	bool negative = x < 0;
	float m = std::fabs(x);
	int k = 0;
	while (m < 1.0f) {
		m = m * 10.0f;
		k++;
	}
	while (m > 10.0f) {
		m = m / 10.0f;
		k--;
	}
	float result = Mantissa(m, rounding);
	for (; k < 0; k++)
		result = result * 10.0f;
	for (; k > 0; k--)
		result = result / 10.0f;
	return negative ? result * -1.0f : result;
}

// One step along the grid; false when the float no longer moves at this size.
bool Step(float& value, float delta)
{
	float next = value + delta;
	if (next == value)
		return false;
	value = next;
	return true;
}

} // namespace

float UGraph_Util::ConvertDown(float x)
{
	return RoundNumber(x, kRoundNearest);
}

float UGraph_Util::ConvertUp(float x)
{
	return RoundNumber(x, kRoundUp);
}

void UGraph_Util::AutoScale(KGGraphAxis* axis, float lo, float hi)
{
	if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
		return;
	float interval = ConvertDown((hi - lo) / 10.0f);
	// A range too narrow (or too wide) for a float interval has no grid.
	if (!(interval > 0) || !std::isfinite(interval))
		return;

	float bottom;
	float top;
	if (!_RoundSpan(lo, hi, interval, bottom, top)) {
		// Far from zero the interval can be below a float step at the grid's
		// top: the grid cannot be walked, so the axis spans the data as it is.
		bottom = lo;
		top = hi;
	}
	axis->SetSpan(bottom, top);
	axis->SetInterval(interval);
}

// The span on the grid of `interval`: false when a step of the walk does not
// move the float.
bool UGraph_Util::_RoundSpan(float lo, float hi, float interval, float& bottom, float& top)
{
	// The top is the first grid value at or above hi, on the grid through
	// ConvertUp(hi).
	top = ConvertUp(hi);
	while (top > hi) {
		if (!Step(top, -interval))
			return false;
	}
	while (top < hi) {
		if (!Step(top, interval))
			return false;
	}

	bottom = top;
	for (int count = 20; bottom > lo && count > 0; count--) {
		if (!Step(bottom, -interval))
			return false;
	}

	// A non-negative range does not get a grid that dips below zero.
	if (lo >= 0 && bottom < 0) {
		bottom = 0.0f;
		top = 0.0f;
		while (top < hi) {
			if (!Step(top, interval))
				return false;
		}
	}
	return true;
}
