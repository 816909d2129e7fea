// The texts of a set's regression table, as fitchart's panel box draws them
// and qvstats prints them: one place decides every figure's format, so the two
// cannot disagree.
//
//   Regression Data For: Set I
//   11 Total Data Points Used In Calculations
//   X-Axis      Mean     SD | Y-Axis     Mean     SD
//   x1             9  3.3166 | y1       7.501  2.0316
//   Slope Of Y/X = 0.5001      Intercept = 3
//   Std.Dev.Of Slope = 0.1179  Std.Dev.Of Intercept = 1.1247
//   Std. Error Of Y = 1.2366   Std. Error As % = 16.49
//   r-Value = 0.8164   t-Value = 4.2   p-Value = 0.00217
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class KSLinearRegr;

struct SRegressionTexts
{
	std::string header;
	std::string pointsUsed;
	// Empty when no pair was counted out.
	std::string pointsOut;
	// Without the means and standard deviations nothing below them is shown:
	// their place holds kTooFew.
	bool axesShown = false;
	std::string meanX, sdX, meanY, sdY;
	// "Slope Of Y/X = " and the slope, or kTooFew, after which nothing is shown.
	std::string slope;
	bool lineShown = false;
	std::string intercept, sdSlope, sdIntercept, stdError, stdErrorPercent;
	// "r-Value = " followed by kTooFew when p cannot be had; t and p empty then.
	std::string r, t, p;
};

// A set that lives in a table gives the rows `drawn` of it (-1 for a set in
// memory): the counts are then grouped, "10,000,000,000 Total Data Points
// Used In Calculations (1,000,000 drawn)", and `note` (when the figures
// were computed, or why not) takes the line of the points counted out.
SRegressionTexts RegressionTexts(const KSLinearRegr& regression, const char* title,
                                 int64 drawn = -1, const std::string& note = "");

// A figure as the table writes it: FormatReal with the format and digits.
std::string RegressionFigure(float value, int format, int digits);

inline constexpr char kRegressionTooFew[] = "Too Few Data Points";
// What a figure without a value shows: "Std. Error As %" when the mean of Y
// is 0, everything measured from the line when every X is the same, r, t and
// p when X or Y does not spread.
inline constexpr char kUndefinedPercent[] = "Undefined";
