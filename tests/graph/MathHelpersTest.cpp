// The math helpers and their error flag.
#include "graph/MathHelpers.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// error is the value the flag must have after the call, 0 or 1.
struct MathCase
{
	const char* what;
	float (*function)(float, float);
	float a;
	float b;
	float expected;
	uint8 error;
};

TEST(MathHelpersTest, DomainsSetTheFlag)
{
	// A negative number has a real root for an odd whole degree, so Root(-8, 3) is -2, while an
	// even or fractional degree sets the flag and gives 0.
	const MathCase cases[] = {
	    {"Root(-8, 3)", Root, -8, 3, -2, 0},
	    {"Root(27, 3)", Root, 27, 3, 3, 0},
	    {"Root(-8, 2)", Root, -8, 2, 0, 1},
	    {"Root(-8, 2.5)", Root, -8, 2.5f, 0, 1},
	    {"Root(0, 0)", Root, 0, 0, 0, 0},
	    {"Root(5, 0)", Root, 5, 0, 0, 1},
	    {"LogOfBase(8, 2)", LogOfBase, 8, 2, 3, 0},
	    {"LogOfBase(100, 10)", LogOfBase, 100, 10, 2, 0},
	    {"LogOfBase(8, -2)", LogOfBase, 8, -2, 0, 1},
	    {"LogOfBase(0, 10)", LogOfBase, 0, 10, 0, 1},
	};
	for (const MathCase& c : cases) {
		// The flag is preset to the opposite of what is expected, so a function that forgets to
		// write it fails.
		fuMathErr = c.error == 0 ? 1 : 0;
		EXPECT_FLOAT_EQ(c.function(c.a, c.b), c.expected) << c.what;
		EXPECT_EQ(MathErr(), c.error) << c.what;
	}
}

TEST(MathHelpersTest, LogarithmsAndParts)
{
	EXPECT_FLOAT_EQ(BLog(8), 3);
	EXPECT_FLOAT_EQ(CLog(1000), 3);
	EXPECT_EQ(MathErr(), 0);
	EXPECT_EQ(BLog(-1), 0);
	EXPECT_EQ(MathErr(), 1);
	EXPECT_EQ(CLog(0), 0);
	EXPECT_EQ(MathErr(), 1);

	// Power checks nothing and leaves the flag as it was.
	EXPECT_FLOAT_EQ(Power(10, 2), 100);
	// The 1 is still the one left by CLog(0).
	EXPECT_EQ(MathErr(), 1);

	EXPECT_EQ(IntPart(-2.75f), -2);
	EXPECT_EQ(MathErr(), 0);
	EXPECT_EQ(FractPart(-2.75f), -0.75f);
	EXPECT_EQ(FractPart(3.5f), 0.5f);
	// Exponent counts as frexp does, with a mantissa from 0.5 up to 1: 8 is 0.5 times 2 to the
	// 4th, and -3 is -0.75 times 2 squared.
	EXPECT_EQ(Exponent(8), 4);
	EXPECT_EQ(Exponent(0.5f), 0);
	EXPECT_EQ(Exponent(-3), 2);
	EXPECT_EQ(Exponent(0), 0);
}

} // namespace
