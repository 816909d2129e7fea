// The probit transform against the normal distribution.
#include "stats/KMProbits.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

long double NormalCdf(long double z)
{
	return 0.5L * std::erfc(-z / std::sqrt(2.0L));
}

// The exact standard normal quantile, by bisection in long double.
long double NormalQuantile(long double p)
{
	long double low = -12, high = 12;
	for (int i = 0; i < 200; i++) {
		long double middle = (low + high) / 2;
		(NormalCdf(middle) < p ? low : high) = middle;
	}
	return (low + high) / 2;
}

TEST(KMProbitsTest, PercentToProbit)
{
	const struct
	{
		float percent;
		float probit;
		double tolerance;
	} cases[] = {
	    {50, 5, 1e-5},      {84.1345f, 6, 5e-4}, {15.8655f, 4, 5e-4},
	    {97.725f, 7, 5e-4}, {1, 2.673f, 5e-4},   {99, 7.327f, 5e-4},
	};
	KMProbits probits;
	for (const auto& c : cases) {
		EXPECT_NEAR(probits.XformTo(c.percent), c.probit, c.tolerance) << c.percent << " %";
		EXPECT_FALSE(probits.MathError()) << c.percent << " %";
	}
	for (float outside : {0.0f, 100.0f, -5.0f, 150.0f, std::nanf("")}) {
		EXPECT_EQ(probits.XformTo(outside), 0) << outside << " %";
		EXPECT_TRUE(probits.MathError()) << outside << " %";
	}
}

TEST(KMProbitsTest, ProbitToPercent)
{
	const struct
	{
		float probit;
		float percent;
	} cases[] = {
	    {5, 50}, {6, 84.134f}, {4, 15.866f}, {3, 2.275f}, {2, 0.135f}, {8, 99.865f},
	};
	KMProbits probits;
	probits.XformTo(0);
	for (const auto& c : cases) {
		EXPECT_NEAR(probits.XformFrom(c.probit), c.percent, 5e-4) << c.probit;
		EXPECT_FALSE(probits.MathError());
	}
	EXPECT_NEAR(probits.XformFrom(4.99999f) + probits.XformFrom(5.00001f), 100, 1e-4);
}

TEST(KMProbitsTest, WithinTheApproximationsBounds)
{
	KMProbits probits;
	double worstQuantile = 0, worstPercent = 0;
	for (int i = 1; i <= 999; i++) {
		float percent = i / 10.0f;
		long double exact = NormalQuantile(percent / 100.0L) + 5;
		worstQuantile =
		    std::max(worstQuantile, std::fabs(probits.XformTo(percent) - double(exact)));
		float probit = float(exact);
		long double back = NormalCdf(probit - 5.0L) * 100;
		worstPercent = std::max(worstPercent, std::fabs(probits.XformFrom(probit) - double(back)));
	}
	EXPECT_LE(worstQuantile, 4.5e-4);
	// 7.5e-8 in probability from the approximation; the float result adds
	// up to half a step of a float near 100.
	EXPECT_LE(worstPercent, 3e-5);
}

// Below 5 the percentage is the small tail itself. The approximation's
// relative error grows into the tail, by unit bands of probit as measured;
// nothing else may add to it (in single precision the tail was 1 minus a
// number near 1, all of it lost below probit 0).
TEST(KMProbitsTest, LowerTailKeepsItsRelativeAccuracy)
{
	const struct
	{
		int band;
		double relative;
	} bands[] = {
	    {-1, 4e-3}, {0, 2e-3}, {1, 5e-4}, {2, 6e-5}, {3, 4e-6}, {4, 4e-7},
	};
	KMProbits probits;
	for (const auto& b : bands) {
		for (int i = 0; i < 100; i++) {
			float probit = b.band + i / 100.0f;
			long double exact = 50 * std::erfc(-(probit - 5.0L) / std::sqrt(2.0L));
			double percent = probits.XformFrom(probit);
			EXPECT_LE(std::fabs(percent - double(exact)), b.relative * double(exact))
			    << "probit " << probit;
		}
	}
}

TEST(KMProbitsTest, Series)
{
	const float coefficients[] = {1, 2, 3};
	EXPECT_EQ(KMProbits::Series(2, coefficients, 3), 17);
	EXPECT_EQ(KMProbits::Series(2, coefficients, 0), 0);
}

} // namespace
