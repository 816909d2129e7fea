// The fitted normal distribution: which values it fits, and its three forms.
#include "QVDistFit.h"

#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A sorted sample that remembers which indexes the fit read.
class Sample : public QVDistSample
{
public:
	explicit Sample(std::vector<float> values) : fValues(std::move(values)) {}

	long DataPoints() const override { return long(fValues.size()); }
	bool Value(long index, float& value, bool& marked, rgb_color& color) const override
	{
		marked = false;
		color = {216, 216, 216, 0};
		if (index < 0 || index >= DataPoints()) {
			value = 0;
			return false;
		}
		fRead.insert(index);
		value = fValues[index];
		return true;
	}
	bool Percentile(long index, float& percent) const override
	{
		if (index < 0 || index >= DataPoints()) {
			percent = 0;
			return false;
		}
		percent = float(index + 1) * 100.0f / float(DataPoints());
		return true;
	}

	mutable std::set<long> fRead;

private:
	std::vector<float> fValues;
};

class Width : public QVGroupWidthSource
{
public:
	float GroupWidth() const override { return fWidth; }
	float fWidth = 5;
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
		ASSERT_FALSE(sample.fRead.empty());
		EXPECT_EQ(*sample.fRead.begin(), c.first) << c.count << " values";
		EXPECT_EQ(*sample.fRead.rbegin(), c.last) << c.count << " values";
		EXPECT_EQ(long(sample.fRead.size()), c.last - c.first + 1) << c.count << " values";
		EXPECT_EQ(fit.Regression().RegressionValid(), c.valid) << c.count << " values";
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
	Width width;
	QVDistFit::SetGroupWidthSource(&width);
	Sample sample = NormalSample(100);
	QVDistFit fit(&sample);
	ASSERT_TRUE(fit.Regression().RegressionValid());
	EXPECT_NEAR(fit.Regression().RegressionSlope(), 0.1, 1e-4);

	fit.SetFitType(eDistHistogram);
	EXPECT_EQ(fit.CalcYFromX(49), 0);
	EXPECT_TRUE(fit.MathError()) << "the first sample of a sweep is a gap";
	EXPECT_NEAR(fit.CalcYFromX(51), 19.9, 0.05);
	EXPECT_FALSE(fit.MathError());

	// A new sweep (x went back) starts with a gap and takes the width anew.
	width.fWidth = 10;
	fit.CalcYFromX(49);
	EXPECT_TRUE(fit.MathError());
	EXPECT_NEAR(fit.CalcYFromX(51), 39.8, 0.1);
	// The same x twice is no step: a gap, not a division by zero.
	fit.CalcYFromX(51);
	EXPECT_TRUE(fit.MathError());

	QVDistFit::SetGroupWidthSource(nullptr);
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

} // namespace
