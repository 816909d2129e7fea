// Descriptive statistics of a sorted sample.
#include "stats/KSDistribution.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds samples in the entry form that SetData takes, all in one colour, and checks the figures
// KSDistribution derives from them. Values keep the order given, so callers list them in ascending
// order. Small samples have results worked out by hand, while the large random ones are compared
// with a reference calculated beside them in long double.
std::vector<SDistData> Entries(std::initializer_list<float> values)
{
	std::vector<SDistData> entries;
	for (float v : values)
		entries.push_back({v, {216, 216, 216, 0}});
	return entries;
}

TEST(KSDistributionTest, TooFewValuesKeepThePreviousFigures)
{
	KSDistribution stats;
	EXPECT_FALSE(stats.ValidDistribution());
	EXPECT_EQ(stats.ValueAtPercentile(50), 0);
	EXPECT_EQ(stats.Points(), 0);
	EXPECT_EQ(stats.Min(), 0);
	EXPECT_EQ(stats.Max(), 0);

	std::vector<SDistData> two = Entries({2, 4});
	stats.SetData(two.data(), 2);
	ASSERT_TRUE(stats.ValidDistribution());
	EXPECT_FLOAT_EQ(stats.MeanValue(), 3);
	// The values lie 1 either side of the mean 3, so the squares sum to 2, and dividing by n - 1 =
	// 1 leaves 2 under the root.
	EXPECT_FLOAT_EQ(stats.StdDeviation(), std::sqrt(2.0f));
	EXPECT_FLOAT_EQ(stats.MedianValue(), 3);

	std::vector<SDistData> one = Entries({10});
	stats.SetData(one.data(), 1);
	EXPECT_FALSE(stats.ValidDistribution());
	// The count follows the new data even though the mean, deviation and median still belong to
	// the pair before it.
	EXPECT_EQ(stats.Points(), 1);
	EXPECT_FLOAT_EQ(stats.MeanValue(), 3);
	EXPECT_FLOAT_EQ(stats.StdDeviation(), std::sqrt(2.0f));
	EXPECT_FLOAT_EQ(stats.MedianValue(), 3);

	stats.SetData(nullptr, 0);
	EXPECT_FALSE(stats.ValidDistribution());
	EXPECT_EQ(stats.ValueAtPercentile(100), 0);
}

TEST(KSDistributionTest, MedianOfOddAndEvenCounts)
{
	KSDistribution stats;
	std::vector<SDistData> four = Entries({1, 2, 3, 4});
	stats.SetData(four.data(), 4);
	EXPECT_FLOAT_EQ(stats.MedianValue(), 2.5f);
	// The index is count / 2, here the upper of the two middle values, while the median averages
	// both: (2 + 3) / 2 = 2.5.
	EXPECT_EQ(stats.MedianIndex(), 2);

	std::vector<SDistData> three = Entries({1, 2, 3});
	stats.SetData(three.data(), 3);
	EXPECT_FLOAT_EQ(stats.MedianValue(), 2);
	EXPECT_EQ(stats.MedianIndex(), 1);
	EXPECT_EQ(stats.Min(), 1);
	EXPECT_EQ(stats.Max(), 3);
}

TEST(KSDistributionTest, ValueAtPercentileHasNoInterpolation)
{
	std::vector<SDistData> ten = Entries({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
	KSDistribution stats;
	stats.SetData(ten.data(), 10);
	// With ten values each covers ten percent: 9.9 still falls on index 0, 10 moves to index 1 and
	// 50 to index 5, which holds 60. Results past the end stay on the last value; zero, negative
	// and NaN percentages give the first.
	const struct
	{
		float percent;
		float value;
	} cases[] = {
	    {1, 10},   {5, 10},    {9.9f, 10}, {10, 20}, {50, 60}, {90, 100},
	    {99, 100}, {100, 100}, {150, 100}, {0, 10},  {-3, 10}, {std::nanf(""), 10},
	};
	for (const auto& c : cases)
		EXPECT_EQ(stats.ValueAtPercentile(c.percent), c.value) << c.percent << " %";
}

TEST(KSDistributionTest, FindIndexAndWhatRestsOnIt)
{
	std::vector<SDistData> five = Entries({1, 2, 3, 4, 5});
	KSDistribution stats;
	stats.SetData(five.data(), 5);
	// An exact match gives the same index both ways. Between values, 2.5 gives index 2 above and 1
	// below. Past the largest value the upper search returns 5, one beyond the last entry, so it
	// can't be used as an index unchecked.
	const struct
	{
		float value;
		long upper;
		long lower;
	} cases[] = {
	    {3, 2, 2}, {1, 0, 0}, {5, 4, 4}, {2.5f, 2, 1}, {0, 0, 0}, {9, 5, 4},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(stats.FindIndex(c.value, true), c.upper) << c.value;
		EXPECT_EQ(stats.FindIndex(c.value, false), c.lower) << c.value;
	}
	// Two of the five values lie below 2.5, hence 40 percent.
	EXPECT_FLOAT_EQ(stats.PercentileFromValue(2.5f), 40);
	EXPECT_FLOAT_EQ(stats.PercentileFromValue(9), 100);
	KSDistribution empty;
	EXPECT_EQ(empty.PercentileFromValue(3), 0);
	EXPECT_EQ(empty.PointsBetween(0, 10), 0);
}

TEST(KSDistributionTest, TitleAndMode)
{
	KSDistribution stats;
	std::string eighty(80, 'a');
	stats.SetTitle(eighty.c_str());
	EXPECT_EQ(std::string(stats.Title()), std::string(63, 'a'));

	// A character that would be cut in two is left out whole.
	std::string accents = std::string(62, 'b') + "\xC3\xA9" + "tail";
	stats.SetTitle(accents.c_str());
	EXPECT_EQ(std::string(stats.Title()), std::string(62, 'b'));

	// The mode is supplied by the caller and survives SetData; 3.5 isn't even among the values.
	stats.SetMode(3.5f);
	std::vector<SDistData> values = Entries({1, 2, 9});
	stats.SetData(values.data(), 3);
	EXPECT_EQ(stats.ModalValue(), 3.5f);
}

// Values near 10^4 (and beyond) with a spread of 1: a float one-pass sum of
// squares gets the deviation wrong, or negative; the results must match a long
// double two-pass reference to 1e-5.
TEST(KSDistributionTest, AccurateFarFromZero)
{
	// The fixed seed repeats the same sequence of random numbers on every run.
	std::mt19937 random(7);
	for (double centre : {0.0, 1e4, 1e5, -3e4}) {
		std::normal_distribution<float> normal(float(centre), 1.0f);
		// An odd count leaves a single middle value, at index 100000, so the median can be
		// compared exactly.
		std::vector<float> values(200001);
		for (float& v : values)
			v = normal(random);
		std::sort(values.begin(), values.end());
		std::vector<SDistData> entries;
		for (float v : values)
			entries.push_back({v, {}});

		long double sum = 0;
		for (float v : values)
			sum += v;
		long double mean = sum / values.size();
		// The second pass needs the finished mean, since it squares distances from it rather than
		// the large values themselves.
		long double squares = 0;
		for (float v : values)
			squares += (v - mean) * (v - mean);
		long double sd = std::sqrt(squares / (values.size() - 1));

		KSDistribution stats;
		stats.SetData(entries.data(), long(entries.size()));
		// The small absolute term keeps the tolerance usable for centre 0, where a purely relative
		// one would shrink with the mean.
		EXPECT_NEAR(stats.MeanValue(), double(mean), std::fabs(double(mean)) * 1e-5 + 1e-6)
		    << centre;
		EXPECT_NEAR(stats.StdDeviation(), double(sd), double(sd) * 1e-5) << centre;
		EXPECT_EQ(stats.MedianValue(), values[values.size() / 2]) << centre;
	}
}

} // namespace
