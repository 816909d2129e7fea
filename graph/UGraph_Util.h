// UGraph_Util: round numbers for axis ends and tick intervals.
#pragma once

class KGGraphAxis;

class UGraph_Util
{
public:
	// The nearest of 1, 2, 5 or 10 times a power of ten, sign kept:
	// 0.07 -> 0.05, 0.15 -> 0.2, 7.5 -> 10, -0.3 -> -0.5.
	static float ConvertDown(float x);
	// The first of 1, 2, 2.5, 5 or 10 times a power of ten at or above |x|, sign
	// kept (so -3 -> -5): 0.07 -> 0.1, 2.4 -> 2.5, 11 -> 20.
	static float ConvertUp(float x);
	// Gives the axis a span on round values that holds lo..hi and an interval of
	// about a tenth of the range. Leaves the axis as it was when lo >= hi, when
	// either end is not finite, or when a tenth of the range is no float
	// interval; spans exactly lo..hi when the grid cannot be walked in floats.
	static void AutoScale(KGGraphAxis* axis, float lo, float hi);

private:
	static bool _RoundSpan(float lo, float hi, float interval, float& bottom, float& top);
};
