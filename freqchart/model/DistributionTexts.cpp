// The figures and words of the distribution table.
#include "freqchart/model/DistributionTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "services/Formatting.h"
#include "stats/KSDistribution.h"

namespace {

// Significant digits; a magnitude below a thousandth takes an exponent, as
// one above 1e9 does, rather than a row of zeros: 0.00000158 is 1.58E-06.
std::string Figure(float value, int precision = 3)
{
	char text[kMaxRealText + 1];
	if (value != 0 && std::fabs(value) < 1e-3f)
		FormatWithExponent(value, precision, true, text);
	else
		FormatReal(value, eFormatSigTrimmed, precision, text);
	return text;
}

std::string Pair(const char* label, const KSDistribution& s, float low, float high, int digits)
{
	return std::string(label) + Figure(s.ValueAtPercentile(low), digits) + " / " +
	       Figure(s.ValueAtPercentile(high), digits);
}

// Figures a server computed say when: the table may have grown since.
std::string ComputedAt(const KSDistribution& s)
{
	// Values held in memory carry no time, and a time of 0 means none is known; either way nothing
	// is added to the heading.
	if (!s.HoldsFigures() || s.Figures().computedAt == 0)
		return "";
	time_t at = time_t(s.Figures().computedAt);
	struct tm local;
	char text[32];
	// strftime returns 0 when the text does not fit, and the buffer's contents are then undefined,
	// so it is not used.
	if (localtime_r(&at, &local) == nullptr ||
	    strftime(text, sizeof(text), "%H:%M:%S", &local) == 0)
		return "";
	return std::string(", COMPUTED ") + text;
}

} // namespace

SDistributionTexts DistributionTexts(const KSDistribution* statistics, int fewer)
{
	SDistributionTexts rows;
	// With fewer at 2, four digits become two and three become one; at 5 both stop at one.
	auto digits = [fewer](int shown) { return std::max(1, shown - fewer); };
	if (statistics == nullptr || !statistics->ValidDistribution())
		return rows;
	const KSDistribution& s = *statistics;
	const float mean = s.MeanValue(), sd = s.StdDeviation();
	char count[32];
	snprintf(count, sizeof(count), "Samples: %ld", s.Points());
	// Entries of the same index in left and right form one row, so a row added to one needs its
	// counterpart in the other, and an empty string holds the place where there is none.
	rows.left = {std::string(kDistributionHeader) + s.Title(),
	             count,
	             "Mean: " + Figure(mean, digits(4)) + "  ",
	             kDistributionPercentiles + ComputedAt(s),
	             Pair("1/99: ", s, 1, 99, digits(3)),
	             Pair("5/95: ", s, 5, 95, digits(3)),
	             "Median Value: " + Figure(s.MedianValue(), digits(3))};
	// For the values 1 to 5 the mean is 3 and the deviation 1.581, so the bounds are 3 - 3.162 and
	// 3 + 3.162, shown as -0.162 and 6.16.
	rows.right = {"",
	              "Range: " + Figure(s.Min(), digits(3)) + "/" + Figure(s.Max(), digits(3)),
	              "+/- 2SD: " + Figure(mean - 2 * sd, digits(3)) + " - " +
	                  Figure(mean + 2 * sd, digits(3)),
	              "",
	              Pair("3/97: ", s, 3, 97, digits(3)),
	              Pair("10/90: ", s, 10, 90, digits(3)),
	              "Mode Value(Gp): " + Figure(s.ModalValue(), digits(3))};
	rows.deviation = "SD: " + Figure(sd, digits(4));
	return rows;
}
