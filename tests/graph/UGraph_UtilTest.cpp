// Round numbers and axis scaling, with the single-precision stepping shown in
// the results.
#include "graph/UGraph_Util.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "graph/KGGraphAxis.h"

namespace {

struct RoundCase
{
	float x;
	float expected;
};

TEST(UGraph_UtilTest, ConvertDown)
{
	const RoundCase cases[] = {
	    {0.07f, 0.05f}, {0.149f, 0.1f}, {0.15f, 0.2f}, {0.25f, 0.5f},  {0.74f, 0.5f},
	    {0.76f, 1},     {2.4f, 2},      {2.5f, 5},     {7.4f, 5},      {7.5f, 10},
	    {10, 10},       {11, 10},       {123, 100},    {-0.3f, -0.5f}, {0, 0},
	};
	for (const RoundCase& c : cases)
		EXPECT_FLOAT_EQ(UGraph_Util::ConvertDown(c.x), c.expected) << "ConvertDown(" << c.x << ")";
}

TEST(UGraph_UtilTest, ConvertUp)
{
	const RoundCase cases[] = {
	    {0.07f, 0.1f}, {0.25f, 0.25f}, {0.74f, 1}, {1, 1},     {1.5f, 2}, {2.4f, 2.5f}, {3, 5},
	    {7.4f, 10},    {11, 20},       {123, 200}, {-37, -50}, {-3, -5},  {0, 0},
	};
	for (const RoundCase& c : cases)
		EXPECT_FLOAT_EQ(UGraph_Util::ConvertUp(c.x), c.expected) << "ConvertUp(" << c.x << ")";
}

struct ScaleCase
{
	float lo;
	float hi;
	float bottom;
	float top;
	float interval;
};

// The results are compared exactly: they are what float stepping gives.
TEST(UGraph_UtilTest, AutoScale)
{
	const ScaleCase cases[] = {
	    {0, 100, 0, 100, 10},
	    {3.2f, 97.5f, 0, 100, 10},
	    {-12, 47, -15, 50, 5},
	    {0.5f, 20.5f, 0, 22, 2},
	    {-5, -1, -5, -1, 0.5f},
	    {980, 1020, 980, 1020, 5},
	    {2, 1000, 0, 1000, 100},
	    {1.1f, 1.9f, 1.0999998f, 1.9f, 0.1f},
	    {23, 24, 22.999992f, 24.099997f, 0.1f},
	    {0, 1, 0, 1.0000001f, 0.1f},
	};
	for (const ScaleCase& c : cases) {
		KGGraphAxis axis;
		UGraph_Util::AutoScale(&axis, c.lo, c.hi);
		char what[64];
		snprintf(what, sizeof(what), "AutoScale(%.9g, %.9g)", c.lo, c.hi);
		EXPECT_EQ(axis.Min(), c.bottom) << what;
		EXPECT_EQ(axis.Max(), c.top) << what;
		EXPECT_EQ(axis.Interval(), c.interval) << what;
	}
}

// Nothing to scale, or nothing a float grid can step: the axis keeps what it
// had, and the call returns.
TEST(UGraph_UtilTest, AutoScaleLeavesTheAxisAlone)
{
	const RoundCase ranges[] = {
	    {5, 5},
	    {7, 3},
	    {0, 1.4e-45f},   // a tenth of the range rounds to no interval
	    {-3e38f, 3e38f}, // the range overflows
	    {0, __builtin_inff()},
	    {__builtin_nanf(""), 1},
	};
	for (const RoundCase& range : ranges) {
		KGGraphAxis axis;
		axis.SetSpan(-7, 13);
		axis.SetInterval(4);
		axis.SetMinorDivisions(5);
		UGraph_Util::AutoScale(&axis, range.x, range.expected);
		EXPECT_EQ(axis.Min(), -7) << range.x << " .. " << range.expected;
		EXPECT_EQ(axis.Max(), 13) << range.x << " .. " << range.expected;
		EXPECT_EQ(axis.Interval(), 4) << range.x << " .. " << range.expected;
	}
}

// Far from zero a tenth of a narrow range is below a float step at the round
// top: no grid can be walked there, and the axis spans the data itself.
TEST(UGraph_UtilTest, AutoScaleWithoutAGridSpansTheData)
{
	const ScaleCase cases[] = {
	    {1.0f, 1.0000001f, 1.0f, 1.0000001f, 1e-8f},
	    {1e8f, 1.00000048e8f, 1e8f, 1.00000048e8f, 5},
	    {1e7f, 1.0000001e7f, 1e7f, 1.0000001e7f, 0.1f},
	};
	for (const ScaleCase& c : cases) {
		KGGraphAxis axis;
		UGraph_Util::AutoScale(&axis, c.lo, c.hi);
		EXPECT_EQ(axis.Min(), c.bottom) << c.lo;
		EXPECT_EQ(axis.Max(), c.top) << c.lo;
		EXPECT_FLOAT_EQ(axis.Interval(), c.interval) << c.lo;
	}
}

TEST(UGraph_UtilTest, AutoScaleKeepsDivisionsScaleAndFormat)
{
	KGGraphAxis axis;
	axis.SetMinorDivisions(5);
	axis.SetLabelFormat(eFormatFixed, 2);
	UGraph_Util::AutoScale(&axis, 3.2f, 97.5f);
	EXPECT_EQ(axis.Divisions(), 5);
	EXPECT_EQ(axis.NumberFormat(), eFormatFixed);
	EXPECT_EQ(axis.NumberPrecision(), 2);
	EXPECT_EQ(axis.Scale(), eLinearScale);
}

} // namespace
