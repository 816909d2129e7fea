// The fitted normal distribution: which values it fits, and its three forms.
#include "stats/QVDistFit.h"

#include <cmath>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/FixedGroupWidth.h"
#include "tests/common/RegressionFigures.h"

namespace {

// A sample over its own sorted values.
class Sample : public QVDistSample
{
public:
	explicit Sample(std::vector<float> values)
	{
		std::sort(values.begin(), values.end());
		for (float v : values)
			fEntries.push_back({v, {216, 216, 216, 0}});
		SetSample(fEntries.data(), long(fEntries.size()));
	}
	Sample(const Sample& other) : QVDistSample(), fEntries(other.fEntries)
	{
		SetSample(fEntries.data(), long(fEntries.size()));
	}

	// The mean of the values at first..last, as the fit should see them.
	double Mean(long first, long last) const
	{
		double sum = 0;
		for (long i = first; i <= last; i++)
			sum += fEntries[i].value;
		return sum / double(last - first + 1);
	}

private:
	std::vector<SDistData> fEntries;
};

std::vector<float> Ramp(int n)
{
	std::vector<float> values;
	for (int i = 0; i < n; i++)
		values.push_back(float(i * i));
	return values;
}

TEST(QVDistFitTest, FitsTheMiddleNinetyPercent)
{
	const struct
	{
		int count;
		long first, last;
		bool valid;
	} cases[] = {
	    {10, 0, 8, true},
	    {40, 2, 37, true},
	    {3, 0, 1, false},
	    {4, 0, 2, true},
	};
	for (const auto& c : cases) {
		Sample sample(Ramp(c.count));
		QVDistFit fit(&sample);
		const KSLinearRegr& line = fit.Regression();
		EXPECT_EQ(line.PointsIn(), c.last - c.first + 1) << c.count << " values";
		// Squares: the mean tells exactly which of them went in.
		EXPECT_FLOAT_EQ(line.MeanX(), float(sample.Mean(c.first, c.last))) << c.count << " values";
		EXPECT_EQ(line.RegressionValid(), c.valid) << c.count << " values";
		EXPECT_EQ(fit.FitType(), eDistHistogram);
	}
}

// A sample laid on the normal quantiles of mean 50 and SD 10: the fitted line
// is probit = 5 + (x - 50) / 10.
Sample NormalSample(int n)
{
	KMProbits probits;
	std::vector<float> values;
	for (int i = 0; i < n; i++) {
		float percent = float(i + 1) * 100.0f / float(n);
		float probit = i + 1 < n ? probits.XformTo(percent) : 8.0f;
		values.push_back(50 + 10 * (probit - 5));
	}
	return Sample(values);
}

TEST(QVDistFitTest, HistogramCurveIsTheExpectedCountPerGroup)
{
	Sample sample = NormalSample(100);
	auto width = std::make_unique<FixedGroupWidth>(5);
	QVDistFit fit(&sample);
	ASSERT_TRUE(fit.Regression().RegressionValid());
	EXPECT_NEAR(fit.Regression().RegressionSlope(), 0.1, 1e-4);

	fit.SetFitType(eDistHistogram);
	EXPECT_EQ(fit.CalcYFromX(49), 0);
	EXPECT_TRUE(fit.MathError()) << "the first sample of a sweep is a gap";
	EXPECT_NEAR(fit.CalcYFromX(51), 19.9, 0.05);
	EXPECT_FALSE(fit.MathError());

	// A new sweep (x went back) starts with a gap and takes the width anew.
	width->fWidth = 10;
	fit.CalcYFromX(49);
	EXPECT_TRUE(fit.MathError());
	EXPECT_NEAR(fit.CalcYFromX(51), 39.8, 0.1);
	// The same x twice is no step: a gap, not a division by zero.
	fit.CalcYFromX(51);
	EXPECT_TRUE(fit.MathError());

	width.reset();
	QVDistFit unaware(&sample);
	unaware.CalcYFromX(10);
	unaware.CalcYFromX(20);
	EXPECT_TRUE(unaware.MathError()) << "no width, no histogram curve";
}

TEST(QVDistFitTest, PercentileAndDeviationForms)
{
	Sample sample = NormalSample(200);
	QVDistFit fit(&sample);
	fit.SetFitType(eDistPercentile);
	EXPECT_NEAR(fit.CalcYFromX(50), 50, 0.1);
	EXPECT_NEAR(fit.CalcYFromX(60), 84.13, 0.1);
	EXPECT_FALSE(fit.MathError());
	fit.SetFitType(eDistProbit);
	EXPECT_NEAR(fit.CalcYFromX(70), 2, 0.01);
	fit.SetFitType(EDistType(9));
	EXPECT_EQ(fit.CalcYFromX(70), 0);
	EXPECT_TRUE(fit.MathError());

	Sample tiny(Ramp(3));
	QVDistFit none(&tiny);
	none.SetFitType(eDistPercentile);
	EXPECT_EQ(none.CalcYFromX(1), 0);
	EXPECT_TRUE(none.MathError());
}

// A sample large enough to share out and several rounds of probits: the line is
// the one pair after pair gives, to the last bit.
TEST(QVDistFitTest, SharedFitIsTheOneThreadsFit)
{
	std::mt19937 random(4);
	std::normal_distribution<float> normal(850, 80);
	std::vector<float> values(1200001);
	for (float& v : values)
		v = normal(random);
	Sample sample(values);
	QVDistFit fit(&sample);

	KSLinearRegr expected;
	const long count = sample.DataPoints();
	for (long i = count / 20; i < count * 95 / 100; i++) {
		float value, percent, probit;
		bool marked;
		rgb_color color;
		if (sample.Value(i, value, marked, color) && sample.Percentile(i, percent) &&
		    KMProbits::Probit(percent, probit))
			expected.AddData(value, probit);
	}
	expected.CalcRegression();
	EXPECT_EQ(RegressionFigures(fit.Regression()), RegressionFigures(expected));
}

} // namespace
