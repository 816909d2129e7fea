// The texts of fitchart's regression table: what shows for each number of
// points, every figure's format, and the figures no number can fill.
#include "fitchart/model/RegressionTexts.h"

#include <gtest/gtest.h>

#include "stats/KSLinearRegr.h"
#include "tests/common/ReferenceTables.h"

namespace {

// Fits small, known sets of pairs and compares the texts RegressionTexts makes of them. Fit adds
// the pairs and then calls CalcRegression, which has to come before the figures are read; the test
// with limits does the same by hand, because it sets them first. The cases run from a full table
// through too few points to figures that are undefined, where a text takes the number's place or
// stays empty.
KSLinearRegr Fit(const std::vector<std::pair<float, float>>& pairs)
{
	KSLinearRegr regr;
	for (auto [x, y] : pairs)
		regr.AddData(x, y);
	regr.CalcRegression();
	return regr;
}

// Anscombe's first set.
const std::vector<std::pair<float, float>> kAnscombeI = {
    {10, 8.04f}, {8, 6.95f}, {13, 7.58f},  {9, 8.81f}, {11, 8.33f}, {14, 9.96f},
    {6, 7.24f},  {4, 4.26f}, {12, 10.84f}, {7, 4.82f}, {5, 5.68f}};

TEST(RegressionTextsTest, AFullTableWritesEveryFigureInItsFormat)
{
	SRegressionTexts t = RegressionTexts(Fit(kAnscombeI), "Anscombe I");
	EXPECT_EQ(t.header, "Regression Data For: Anscombe I");
	EXPECT_EQ(t.pointsUsed, "11 Total Data Points Used In Calculations");
	EXPECT_EQ(t.pointsOut, "");
	EXPECT_EQ(t.meanX, "9");
	// The squared distances of X from 9 add up to 110; over 10 that is 11, whose root is 3.3166.
	EXPECT_EQ(t.sdX, "3.3166");
	EXPECT_EQ(t.meanY, "7.501");
	EXPECT_EQ(t.sdY, "2.0316");
	EXPECT_EQ(t.slope, "Slope Of Y/X = 0.5001");
	// The fitted intercept is about 3.00009; rounding leaves no decimals, and no trailing zeros
	// are written.
	EXPECT_EQ(t.intercept, "Intercept = 3");
	EXPECT_EQ(t.sdSlope, "Std.Dev.Of Slope = 0.1179");
	EXPECT_EQ(t.sdIntercept, "Std.Dev.Of Intercept = 1.1247");
	EXPECT_EQ(t.stdError, "Std. Error Of Y = 1.2366");
	// The standard error as a share of the mean of Y: 1.2366 / 7.5009 is 16.49 percent.
	EXPECT_EQ(t.stdErrorPercent, "Std. Error As % = 16.49");
	EXPECT_EQ(t.r, "r-Value = 0.8164");
	EXPECT_EQ(t.t, "t-Value = 4.2");
	EXPECT_EQ(t.p, "p-Value = 0.00217");
}

// Means from one pair, the line from three, p from five.
TEST(RegressionTextsTest, FewPointsEndTheTableEarly)
{
	struct Case
	{
		std::vector<std::pair<float, float>> pairs;
		bool axes, line;
		const char* slope;
		const char* r;
	};
	// Only the first figure that lacks points says so, and those after it stay empty: with two
	// pairs the slope carries the message and r is blank, with four r carries it and t and p are
	// blank.
	const Case cases[] = {
	    {{}, false, false, "", ""},
	    {{{1, 2}, {2, 3}}, true, false, "Slope Of Y/X = Too Few Data Points", ""},
	    {{{1, 2}, {2, 3.5f}, {3, 3.9f}, {4, 6}},
	     true,
	     true,
	     "Slope Of Y/X = 1.24",
	     "r-Value = Too Few Data Points"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.pairs.size());
		SRegressionTexts t = RegressionTexts(Fit(c.pairs), "S");
		EXPECT_EQ(t.axesShown, c.axes);
		EXPECT_EQ(t.lineShown, c.line);
		EXPECT_EQ(t.slope, c.slope);
		EXPECT_EQ(t.r, c.r);
		EXPECT_EQ(t.t, "");
		EXPECT_EQ(t.p, "");
	}
}

TEST(RegressionTextsTest, ATinyPAndAZeroMeanHaveTheirOwnTexts)
{
	std::vector<std::pair<float, float>> line;
	// 2i - 39 is symmetric about 0 for i from 0 to 39, and the quarter steps cancel in pairs, so
	// the mean of Y is exactly 0. Those steps also keep the points off a perfect line, so the
	// standard error is not 0.
	for (int i = 0; i < 40; i++)
		line.push_back({float(i), 2.0f * i - 39 + (i % 2 == 0 ? 0.25f : -0.25f)});
	SRegressionTexts t = RegressionTexts(Fit(line), "Line");
	EXPECT_EQ(t.p, "p-Value = < 1.0E-6");
	// The Y values are centred on 0: the standard error has no percentage.
	EXPECT_EQ(t.stdErrorPercent, std::string("Std. Error As % = ") + kUndefinedPercent);
}

TEST(RegressionTextsTest, PairsOutsideTheLimitsAreCounted)
{
	KSLinearRegr regr;
	regr.SetLimits(0, 10, 0, 10);
	for (auto [x, y] : kAnscombeI)
		regr.AddData(x, y);
	regr.CalcRegression();
	SRegressionTexts t = RegressionTexts(regr, "Limited");
	// X values 11, 12, 13 and 14 fall outside. The pair with X = 10 lies on the limit and counts,
	// and the one Y above 10 belongs to X = 12, which is already out.
	EXPECT_EQ(t.pointsUsed, "7 Total Data Points Used In Calculations");
	EXPECT_EQ(t.pointsOut, "4 Point(s) Outside Limits Excluded From Calculations");
}

// t carries the slope's sign: mtcars' four-cylinder cars, lm(mpg ~ wt) in R:
// slope -5.647025, t -3.052251 (p 0.01374278).
TEST(RegressionTextsTest, AFallingLineHasANegativeT)
{
	std::vector<std::optional<float>> cyl = TableColumn("mtcars.csv", "cyl"),
	                                  mpg = TableColumn("mtcars.csv", "mpg"),
	                                  wt = TableColumn("mtcars.csv", "wt");
	ASSERT_EQ(cyl.size(), 32u);
	std::vector<std::pair<float, float>> pairs;
	// Cells are optional: an empty cyl never equals 4, while wt and mpg are dereferenced unchecked
	// and so must be filled in the chosen rows. Weight goes in as X and mpg as Y, to match the R
	// model.
	for (size_t i = 0; i < cyl.size(); i++)
		if (cyl[i] == 4.0f)
			pairs.push_back({*wt[i], *mpg[i]});
	ASSERT_EQ(pairs.size(), 11u);
	KSLinearRegr regr = Fit(pairs);
	EXPECT_NEAR(regr.RegressionSlope(), -5.647025, 1e-4);
	EXPECT_NEAR(regr.CorrelTValue(), -3.052251, 1e-4);
	EXPECT_NEAR(regr.PValue(), 0.01374278, 1e-6);
	SRegressionTexts t = RegressionTexts(regr, "cyl 4");
	EXPECT_EQ(t.t, "t-Value = -3.1");
	EXPECT_EQ(t.p, "p-Value = 0.0137");
}

// Figures without a value read "Undefined": everything measured from the line
// when every X is the same, the correlation when every Y is.
TEST(RegressionTextsTest, FiguresWithoutAValueReadUndefined)
{
	// Five pairs are enough for every figure, so what is missing here comes from the zero spread
	// of X, not from too few points. The mean and deviation of X still have values.
	SRegressionTexts vertical = RegressionTexts(Fit({{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 6}}), "V");
	EXPECT_EQ(vertical.meanX, "5");
	EXPECT_EQ(vertical.sdX, "0");
	for (const std::string& text :
	     {vertical.slope, vertical.intercept, vertical.sdSlope, vertical.sdIntercept,
	      vertical.stdError, vertical.stdErrorPercent, vertical.r, vertical.t, vertical.p})
		EXPECT_NE(text.find("= Undefined"), std::string::npos) << text;

	SRegressionTexts level = RegressionTexts(Fit({{1, 7}, {2, 7}, {3, 7}, {4, 7}, {6, 7}}), "L");
	EXPECT_EQ(level.slope, "Slope Of Y/X = 0");
	EXPECT_EQ(level.intercept, "Intercept = 7");
	// Every point lies on the level line, so the error is 0 percent of the mean 7. The percentage
	// keeps its two decimals where the slope shows a bare 0.
	EXPECT_EQ(level.stdErrorPercent, "Std. Error As % = 0.00");
	// With no spread in Y the correlation is 0 divided by 0, and t and p, which build on it, have
	// no value either.
	EXPECT_EQ(level.r, "r-Value = Undefined");
	EXPECT_EQ(level.t, "t-Value = Undefined");
	EXPECT_EQ(level.p, "p-Value = Undefined");
}

} // namespace
