// Formatting the regression table's figures.
#include "fitchart/model/RegressionTexts.h"

#include <cmath>

#include "fitchart/model/TableSample.h"
#include "services/Formatting.h"
#include "stats/KSLinearRegr.h"

// Turns a set's regression into the strings of its table, filling them from the top down and
// stopping where the figures run out. The header and the counts are filled in for any regression;
// SDValid, RegressionValid and ProbabilityValid then each open the next part, and axesShown and
// lineShown record how far it got. RegressionFigure formats the numbers, while a figure that has
// no value gets a fixed text instead.
std::string RegressionFigure(float value, int format, int digits)
{
	char text[kMaxRealText + 1] = {};
	FormatReal(value, ERealFormat(format), digits, text);
	return text;
}

SRegressionTexts RegressionTexts(const KSLinearRegr& regr, const char* title, int64 drawn,
                                 const std::string& note)
{
	SRegressionTexts texts;
	texts.header = std::string("Regression Data For: ") + (title != nullptr ? title : "");
	texts.pointsUsed = std::to_string(regr.PointsIn()) + " Total Data Points Used In Calculations";
	if (drawn >= 0) {
		// Zero counts as a table set as well: one whose sample has not come reads "(0 drawn)", and
		// only a negative count means a set in memory.
		texts.pointsUsed = GroupedCount(regr.PointsIn()) +
		                   " Total Data Points Used In Calculations (" + GroupedCount(drawn) +
		                   " drawn)";
		// Replaces the count of points outside limits even when the note is empty, so that count
		// is not shown for a table set.
		texts.pointsOut = note;
	} else if (regr.PointsOut() > 0)
		texts.pointsOut = std::to_string(regr.PointsOut()) +
		                  " Point(s) Outside Limits Excluded From Calculations";
	if (!regr.SDValid())
		return texts;
	texts.axesShown = true;
	texts.meanX = RegressionFigure(regr.MeanX(), eFormatSigTrimmed, 4);
	texts.sdX = RegressionFigure(regr.StdDevX(), eFormatSigTrimmed, 5);
	texts.meanY = RegressionFigure(regr.MeanY(), eFormatSigTrimmed, 4);
	texts.sdY = RegressionFigure(regr.StdDevY(), eFormatSigTrimmed, 5);
	texts.slope = "Slope Of Y/X = ";
	if (!regr.RegressionValid()) {
		// The message follows the label in the same string, and lineShown stays false so that the
		// empty texts below are not drawn.
		texts.slope += kRegressionTooFew;
		return texts;
	}
	texts.lineShown = true;
	// With every X the same no line is defined, nor anything measured from
	// one; with every Y the same too, no correlation.
	const bool line = regr.SlopeDefined(), correlation = regr.CorrelationDefined();
	// The value is fetched before the call whether or not it is defined; the flag only keeps it
	// from being formatted.
	auto figure = [](bool defined, float value, int format, int digits) {
		return defined ? RegressionFigure(value, format, digits) : std::string(kUndefinedPercent);
	};
	texts.slope += figure(line, regr.RegressionSlope(), eFormatGeneral, 4);
	texts.intercept =
	    "Intercept = " + figure(line, regr.RegressionIntercept(), eFormatSigTrimmed, 4);
	texts.sdSlope =
	    "Std.Dev.Of Slope = " + figure(line, regr.RegressionSDSlope(), eFormatGeneral, 4);
	texts.sdIntercept = "Std.Dev.Of Intercept = " +
	                    figure(line, regr.RegressionSDIntercept(), eFormatSigTrimmed, 5);
	texts.stdError =
	    "Std. Error Of Y = " + figure(line, regr.RegressionStdError(), eFormatSigTrimmed, 5);
	// A zero mean leaves the percentage without a value; FormatReal would
	// write the C library's "inf" or "nan".
	float percent = 100 * regr.RegressionStdError() / regr.MeanY();
	// With a standard error of 1.2366 and a mean Y of 7.501 this is 123.66 / 7.501, written as
	// 16.49. The mean keeps its sign, so a negative mean gives a negative percentage.
	texts.stdErrorPercent =
	    "Std. Error As % = " + figure(line && std::isfinite(percent), percent, eFormatFixed, 2);
	texts.r = "r-Value = ";
	if (!regr.ProbabilityValid()) {
		texts.r += kRegressionTooFew;
		return texts;
	}
	texts.r += figure(correlation, regr.CorrelRValue(), eFormatSigTrimmed, 4);
	texts.t = "t-Value = " + figure(correlation, regr.CorrelTValue(), eFormatFixed, 1);
	// An undefined correlation is tested first, so its p is not compared with the limit. A p of
	// exactly 1e-6 is still written as a figure; only smaller ones become the fixed text.
	texts.p = "p-Value = " + (!correlation ? std::string(kUndefinedPercent)
	                          : regr.PValue() < 1e-6f
	                              ? std::string("< 1.0E-6")
	                              : RegressionFigure(regr.PValue(), eFormatSigTrimmed, 3));
	return texts;
}
