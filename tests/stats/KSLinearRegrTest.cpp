// The running-sum regression: validity by count, the degenerate sets, the
// probability series, accuracy against long double, and Anscombe's quartet.
#include "stats/KSLinearRegr.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stats/IdentityLine.h"
#include "tests/common/RegressionFigures.h"

namespace {

const float kMaxFloat = 3.40282347e38f;
const float kMinFloat = 1.17549435e-38f;

void Feed(KSLinearRegr& regr, const std::vector<float>& x, const std::vector<float>& y)
{
	regr.ClearData();
	for (size_t i = 0; i < x.size(); i++)
		regr.AddData(x[i], y[i]);
	regr.CalcRegression();
}

// Two-sided tail of Student's t, 1 - 2 * integral of the density from 0 to t, by
// Simpson's rule in long double.
long double ExactTail(long double t, int nu)
{
	long double logScale = std::lgamma((nu + 1) / 2.0L) - std::lgamma(nu / 2.0L) -
	                       0.5L * std::log(nu * 3.14159265358979323846264338327950288L);
	auto density = [&](long double x) {
		return std::exp(logScale - (nu + 1) / 2.0L * std::log1p(x * x / nu));
	};
	const int steps = 20000;
	long double h = t / steps;
	long double sum = density(0) + density(t);
	for (int i = 1; i < steps; i++)
		sum += density(i * h) * (i % 2 != 0 ? 4 : 2);
	return 1 - 2 * sum * h / 3;
}

TEST(KSLinearRegrTest, ValidityGrowsWithTheCount)
{
	const struct
	{
		int pairs;
		bool sd, regression, probability;
	} cases[] = {
	    {0, false, false, false}, {1, true, false, false}, {2, true, false, false},
	    {3, true, true, false},   {4, true, true, false},  {5, true, true, true},
	};
	for (const auto& c : cases) {
		KSLinearRegr regr;
		for (int i = 0; i < c.pairs; i++)
			regr.AddData(float(i), float(i * i % 7));
		regr.CalcRegression();
		EXPECT_EQ(regr.PointsIn(), c.pairs);
		EXPECT_EQ(regr.SDValid(), c.sd) << c.pairs << " pairs";
		EXPECT_EQ(regr.RegressionValid(), c.regression) << c.pairs << " pairs";
		EXPECT_EQ(regr.ProbabilityValid(), c.probability) << c.pairs << " pairs";
		if (c.pairs == 2) {
			EXPECT_FLOAT_EQ(regr.MeanX(), 0.5f);
			EXPECT_FLOAT_EQ(regr.MeanY(), 0.5f);
		}
		if (c.pairs == 1) {
			EXPECT_EQ(regr.StdDevX(), 0);
		}
		// Any accepted pair makes the results stale again.
		regr.AddData(1, 1);
		EXPECT_FALSE(regr.SDValid());
	}
}

// The deviations shown beside the means belong to the pairs now in, not to an
// earlier calculation over more of them.
TEST(KSLinearRegrTest, TwoPairsHaveTheirOwnDeviations)
{
	KSLinearRegr regr;
	Feed(regr, {1, 2, 3, 40, 50}, {1, 2, 3, 4, 5});
	Feed(regr, {2, 4}, {10, 16});
	ASSERT_TRUE(regr.SDValid());
	ASSERT_FALSE(regr.RegressionValid());
	EXPECT_FLOAT_EQ(regr.StdDevX(), std::sqrt(2.0f));
	EXPECT_FLOAT_EQ(regr.StdDevY(), std::sqrt(18.0f));
}

TEST(KSLinearRegrTest, LineNeedsAValidRegression)
{
	KSLinearRegr regr;
	EXPECT_EQ(regr.CalcYFromX(2), 0);
	EXPECT_TRUE(regr.MathError());
	regr.AddData(1, 2);
	regr.AddData(2, 4);
	regr.CalcRegression();
	EXPECT_EQ(regr.CalcXFromY(2), 0);
	EXPECT_TRUE(regr.MathError());
	regr.AddData(3, 6);
	regr.CalcRegression();
	EXPECT_FLOAT_EQ(regr.CalcYFromX(10), 20);
	EXPECT_FALSE(regr.MathError());
	EXPECT_FLOAT_EQ(regr.CalcXFromY(8), 4);

	IdentityLine identity;
	EXPECT_EQ(identity.CalcYFromX(-7.25f), -7.25f);
	EXPECT_FALSE(identity.MathError());
}

TEST(KSLinearRegrTest, ConstantColumns)
{
	KSLinearRegr flatY;
	Feed(flatY, {1, 2, 3, 4, 5, 6}, {4, 4, 4, 4, 4, 4});
	EXPECT_TRUE(flatY.RegressionValid());
	EXPECT_EQ(flatY.CorrelRValue(), 0);
	EXPECT_EQ(flatY.CorrelTValue(), 0);
	EXPECT_EQ(flatY.PValue(), 1);
	EXPECT_EQ(flatY.RegressionSlope(), 0);

	KSLinearRegr flatX;
	Feed(flatX, {3, 3, 3, 3, 3}, {1, 5, 2, 8, 3});
	EXPECT_TRUE(flatX.RegressionValid());
	EXPECT_EQ(flatX.RegressionSlope(), kMaxFloat);
	EXPECT_EQ(flatX.RegressionIntercept(), kMinFloat);
	EXPECT_EQ(flatX.RegressionSDSlope(), kMaxFloat);
	EXPECT_EQ(flatX.RegressionSDIntercept(), kMaxFloat);
	EXPECT_EQ(flatX.CorrelRValue(), 0);
	EXPECT_EQ(flatX.StdDevX(), 0);
}

TEST(KSLinearRegrTest, ExactLineHasAFiniteT)
{
	for (int n : {5, 6, 12}) {
		std::vector<float> x, y;
		for (int i = 0; i < n; i++) {
			x.push_back(float(i));
			y.push_back(float(2 * i + 1));
		}
		KSLinearRegr regr;
		Feed(regr, x, y);
		int nu = n - 2;
		EXPECT_FLOAT_EQ(regr.CorrelRValue(), 1);
		EXPECT_NEAR(regr.CorrelTValue(), 1000 * std::sqrt(nu), 0.05 * std::sqrt(nu)) << n;
		EXPECT_GE(regr.PValue(), 0) << n;
		EXPECT_LT(regr.PValue(), 1e-6) << n;
		EXPECT_EQ(regr.RegressionStdError(), 0) << n;
	}
}

// Five pairs give three degrees of freedom: the odd series has no loop terms.
// Six give four: p = 1 - s (1 + c^2 / 2).
TEST(KSLinearRegrTest, ShortSeries)
{
	KSLinearRegr three;
	Feed(three, {1, 2, 3, 4, 5}, {2.1f, 3.9f, 6.2f, 7.8f, 10.1f});
	double theta = std::atan(three.CorrelTValue() / std::sqrt(3.0));
	double expected = 1 - (theta + std::sin(theta) * std::cos(theta)) * 2 / M_PI;
	EXPECT_NEAR(three.PValue(), expected, 1e-6);
	EXPECT_NEAR(three.PValue(), double(ExactTail(three.CorrelTValue(), 3)), 1e-6);

	KSLinearRegr four;
	Feed(four, {1, 2, 3, 4, 5, 6}, {1, 3, 2, 5, 4, 6});
	theta = std::atan(four.CorrelTValue() / 2.0);
	double c2 = std::cos(theta) * std::cos(theta);
	EXPECT_NEAR(four.PValue(), 1 - std::sin(theta) * (1 + c2 / 2), 1e-6);
	EXPECT_NEAR(four.PValue(), double(ExactTail(four.CorrelTValue(), 4)), 1e-6);
}

// Every degree from 1 to 30 and a few far beyond, to the last digits a double
// keeps of a number near 1: the odd series rests on 2 / pi, and one degree of
// freedom has a form of its own.
TEST(KSLinearRegrTest, TailAgainstTheIntegral)
{
	std::vector<int> degrees = {101, 1000};
	for (int nu = 1; nu <= 30; nu++)
		degrees.push_back(nu);
	for (int nu : degrees) {
		for (double t : {0.0, 0.3, 1.0, 2.0, 4.24, 8.0, 30.0}) {
			EXPECT_NEAR(KSLinearRegr::StudentTTail(t, nu), double(ExactTail(t, nu)), 1e-13)
			    << "t " << t << ", " << nu << " d.f.";
		}
	}
	// One degree of freedom is the Cauchy distribution.
	for (double t : {0.5, 1.0, 3.0, 100.0, 1e6})
		EXPECT_NEAR(KSLinearRegr::StudentTTail(t, 1), 1 - 2 * std::atan(t) / M_PI, 1e-15) << t;
}

// Past the series' last degree the tail is a corrected normal one: both are
// right where they part (the series' rounding is a few 1e-12 there), and a
// table's billions of degrees take no time.
TEST(KSLinearRegrTest, TailPastTheSeries)
{
	const int last = int(KSLinearRegr::kSeriesFreedom);
	for (double t : {0.0, 0.5, 1.96, 3.0, 5.0}) {
		for (int nu : {last, last + 1})
			EXPECT_NEAR(KSLinearRegr::StudentTTail(t, nu), double(ExactTail(t, nu)), 1e-11)
			    << "t " << t << ", " << nu << " d.f.";
		EXPECT_NEAR(KSLinearRegr::StudentTTail(t, int64(1e10)), std::erfc(t / std::sqrt(2.0)),
		            1e-10)
		    << t;
	}
}

TEST(KSLinearRegrTest, RemoveAndCountOut)
{
	KSLinearRegr regr;
	regr.RemoveData(1, 1);
	EXPECT_EQ(regr.PointsIn(), 0);
	EXPECT_EQ(regr.PointsOut(), 0);

	Feed(regr, {1, 2, 3, 4}, {2, 4, 7, 8});
	float slope = regr.RegressionSlope();
	regr.AddData(100, -50);
	regr.RemoveData(100, -50);
	EXPECT_FALSE(regr.RegressionValid());
	regr.CalcRegression();
	EXPECT_EQ(regr.PointsIn(), 4);
	EXPECT_FLOAT_EQ(regr.RegressionSlope(), slope);

	// A pair on a limit is in; outside, it is counted out and back.
	regr.SetLimits(0, 10, 0, 10);
	regr.AddData(10, 0);
	regr.AddData(11, 5);
	regr.AddData(5, -1);
	EXPECT_EQ(regr.PointsIn(), 5);
	EXPECT_EQ(regr.PointsOut(), 2);
	regr.RemoveData(11, 5);
	EXPECT_EQ(regr.PointsOut(), 1);
	regr.ClearData();
	EXPECT_EQ(regr.PointsIn(), 0);
	EXPECT_EQ(regr.PointsOut(), 0);
	EXPECT_FLOAT_EQ(regr.RegressionSlope(), slope);
}

// Batches give what pair after pair gives: the same counts, the shift taken
// from the very first pair, the limits applied to every pair.
TEST(KSLinearRegrTest, AddPairsMatchesAddData)
{
	std::vector<float> x, y;
	for (int i = 0; i < 41; i++) {
		x.push_back(1000.0f + float(i % 13) * 0.75f);
		y.push_back(2.0f * x.back() + float((i * 7) % 5) - 2.0f);
	}
	struct Case
	{
		const char* what;
		size_t before; // pairs added one by one first
		size_t batch;
		bool limits;
	};
	const Case cases[] = {
	    {"odd batches from empty", 0, 7, false}, {"after one pair", 1, 8, false},
	    {"one batch of all", 0, 41, false},      {"batches of one", 3, 1, false},
	    {"limits count pairs out", 0, 6, true},
	};
	for (const Case& c : cases) {
		KSLinearRegr single;
		KSLinearRegr batched;
		if (c.limits) {
			single.SetLimits(1001, 1008, 0, 1e6f);
			batched.SetLimits(1001, 1008, 0, 1e6f);
		}
		for (size_t i = 0; i < x.size(); i++)
			single.AddData(x[i], y[i]);
		for (size_t i = 0; i < c.before; i++)
			batched.AddData(x[i], y[i]);
		batched.AddPairs(x.data(), y.data(), 0);
		for (size_t i = c.before; i < x.size(); i += c.batch) {
			int32 count = int32(std::min(c.batch, x.size() - i));
			batched.AddPairs(x.data() + i, y.data() + i, count);
		}
		single.CalcRegression();
		batched.CalcRegression();
		EXPECT_EQ(batched.PointsIn(), single.PointsIn()) << c.what;
		EXPECT_EQ(batched.PointsOut(), single.PointsOut()) << c.what;
		EXPECT_TRUE(batched.ProbabilityValid()) << c.what;
		EXPECT_FLOAT_EQ(batched.MeanX(), single.MeanX()) << c.what;
		EXPECT_FLOAT_EQ(batched.StdDevY(), single.StdDevY()) << c.what;
		EXPECT_FLOAT_EQ(batched.RegressionSlope(), single.RegressionSlope()) << c.what;
		EXPECT_FLOAT_EQ(batched.RegressionIntercept(), single.RegressionIntercept()) << c.what;
		EXPECT_FLOAT_EQ(batched.CorrelRValue(), single.CorrelRValue()) << c.what;
		EXPECT_FLOAT_EQ(batched.RegressionSDIntercept(), single.RegressionSDIntercept()) << c.what;
	}
}

// Pair after pair in one call gives AddData's sums to the last bit; batches
// summed apart about the first pair and taken in in order give AddPairs's.
TEST(KSLinearRegrTest, InTurnAndApartAreBitForBit)
{
	std::mt19937 random(9);
	std::normal_distribution<float> normal(5e3f, 40.0f);
	std::vector<float> x(5000), y(5000);
	for (size_t i = 0; i < x.size(); i++) {
		x[i] = normal(random);
		y[i] = 0.3f * x[i] + normal(random) * 0.01f;
	}
	KSLinearRegr single, inTurn, batched, apart;
	for (size_t i = 0; i < x.size(); i++)
		single.AddData(x[i], y[i]);
	inTurn.AddData(x[0], y[0]);
	inTurn.AddPairsInTurn(&x[1], &y[1], 2999);
	inTurn.AddPairsInTurn(&x[3000], &y[3000], 2000);

	double shiftX, shiftY;
	apart.ShiftFor(x[0], y[0], &shiftX, &shiftY);
	std::vector<KSLinearRegr::SBatch> sums;
	for (size_t i = 0; i < x.size(); i += 300) {
		int32 count = int32(std::min<size_t>(300, x.size() - i));
		batched.AddPairs(&x[i], &y[i], count);
		sums.push_back(KSLinearRegr::BatchSums(&x[i], &y[i], count, shiftX, shiftY));
		sums.push_back(KSLinearRegr::BatchSums(&x[i], &y[i], 0, shiftX, shiftY));
	}
	for (const KSLinearRegr::SBatch& batch : sums)
		apart.AddBatch(batch, x[0], y[0]);
	for (KSLinearRegr* regr : {&single, &inTurn, &batched, &apart})
		regr->CalcRegression();
	EXPECT_EQ(RegressionFigures(inTurn), RegressionFigures(single));
	EXPECT_EQ(RegressionFigures(apart), RegressionFigures(batched));
}

// y = 3 + 0.5 x + noise on x far from zero (mean up to 10^4 times its SD),
// against a long double two-pass reference over the same floats.
TEST(KSLinearRegrTest, AccurateFarFromZero)
{
	std::mt19937 random(3);
	for (double centre : {0.0, 50.0, 1e4, -2e4}) {
		std::normal_distribution<float> xs(float(centre), 1.0f);
		std::normal_distribution<float> noise(0.0f, 0.25f);
		std::vector<float> x(100000), y(100000);
		for (size_t i = 0; i < x.size(); i++) {
			x[i] = xs(random);
			y[i] = 3.0f + 0.5f * x[i] + noise(random);
		}
		long double n = x.size(), mx = 0, my = 0;
		for (size_t i = 0; i < x.size(); i++) {
			mx += x[i];
			my += y[i];
		}
		mx /= n;
		my /= n;
		long double sxx = 0, syy = 0, sxy = 0;
		for (size_t i = 0; i < x.size(); i++) {
			sxx += (x[i] - mx) * (x[i] - mx);
			syy += (y[i] - my) * (y[i] - my);
			sxy += (x[i] - mx) * (y[i] - my);
		}
		long double slope = sxy / sxx;
		long double intercept = my - slope * mx;
		long double r = sxy / std::sqrt(sxx * syy);

		KSLinearRegr regr;
		Feed(regr, x, y);
		// The batched form, as a plot program's recalculation feeds it.
		KSLinearRegr batched;
		for (size_t i = 0; i < x.size(); i += 256)
			batched.AddPairs(&x[i], &y[i], int32(std::min<size_t>(256, x.size() - i)));
		batched.CalcRegression();
		auto near = [](double got, long double want) {
			return std::fabs(got - double(want)) <= 1e-5 * std::fabs(double(want));
		};
		for (const KSLinearRegr* fed : {&regr, &batched}) {
			const char* how = fed == &regr ? " pair by pair" : " in batches";
			EXPECT_PRED2(near, fed->MeanX(), mx) << centre << how;
			EXPECT_PRED2(near, fed->MeanY(), my) << centre << how;
			EXPECT_PRED2(near, fed->StdDevX(), std::sqrt(sxx / (n - 1))) << centre << how;
			EXPECT_PRED2(near, fed->StdDevY(), std::sqrt(syy / (n - 1))) << centre << how;
			EXPECT_PRED2(near, fed->RegressionSlope(), slope) << centre << how;
			EXPECT_PRED2(near, fed->RegressionIntercept(), intercept) << centre << how;
			EXPECT_PRED2(near, fed->CorrelRValue(), r) << centre << how;
		}
	}
}

struct QuartetSet
{
	std::vector<float> x;
	std::vector<float> y;
};

std::vector<QuartetSet> ReadQuartet()
{
	std::ifstream file(QV_SOURCE_DIR "/tests/data/anscombe.csv");
	std::vector<QuartetSet> sets(4);
	std::string line;
	std::getline(file, line);
	while (std::getline(file, line)) {
		std::stringstream fields(line);
		std::string cell;
		std::vector<float> row;
		while (std::getline(fields, cell, ','))
			row.push_back(std::stof(cell));
		if (row.size() != 8)
			continue;
		for (int s = 0; s < 4; s++) {
			sets[s].x.push_back(row[s]);
			sets[s].y.push_back(row[4 + s]);
		}
	}
	return sets;
}

// Four very different shapes with the same fitted line and r.
TEST(KSLinearRegrTest, AnscombeQuartet)
{
	std::vector<QuartetSet> sets = ReadQuartet();
	const struct
	{
		double intercept, slope, r, p;
	} reference[] = {
	    {3.000091, 0.5000909, 0.8164205, 0.002169629},
	    {3.000909, 0.5000000, 0.8162365, 0.002178816},
	    {3.002455, 0.4997273, 0.8162867, 0.002176305},
	    {3.001727, 0.4999091, 0.8165214, 0.002164602},
	};
	for (int s = 0; s < 4; s++) {
		ASSERT_EQ(sets[s].x.size(), 11u);
		KSLinearRegr regr;
		Feed(regr, sets[s].x, sets[s].y);
		EXPECT_NEAR(regr.RegressionIntercept(), reference[s].intercept, 1e-5) << "set " << s + 1;
		EXPECT_NEAR(regr.RegressionSlope(), reference[s].slope, 1e-6) << "set " << s + 1;
		EXPECT_NEAR(regr.CorrelRValue(), reference[s].r, 1e-6) << "set " << s + 1;
		EXPECT_NEAR(regr.PValue(), reference[s].p, 1e-6) << "set " << s + 1;
		EXPECT_NEAR(regr.CorrelTValue(), 4.24, 0.01) << "set " << s + 1;
		EXPECT_NEAR(regr.MeanX(), 9, 1e-6);
		EXPECT_NEAR(regr.MeanY(), 7.50, 0.01);
	}
}

} // namespace
