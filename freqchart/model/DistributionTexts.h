// The texts of a set's distribution table, as freqchart's panel box draws
// them: one place decides every figure's format, as the regression table's
// do for fitchart.
//
//   Distribution Data For Trial
//   Samples: 5           | Range: 1/5
//   Mean: 3  | SD: 1.581 |  | +/- 2SD: -0.162 - 6.16
//             PERCENTILES
//   1/99: 1 / 5          | 3/97: 1 / 5
//   5/95: 1 / 5          | 10/90: 1 / 5
//   Median Value: 3      | Mode Value(Gp): 3
#pragma once

#include <array>
#include <string>

class KSDistribution;

// Rows 0 and 3 in `left` only, row 2's mean and standard deviation as two
// texts (left and `deviation`).
struct SDistributionTexts
{
	std::array<std::string, 7> left;
	std::array<std::string, 7> right;
	std::string deviation;
};

// `fewer` digits less in every figure (down to one): what the table writes in
// a cell that the texts with all their digits would not fit. Empty when there
// are no statistics or they are invalid, where the table writes only
// kDistributionTooFew.
SDistributionTexts DistributionTexts(const KSDistribution* statistics, int fewer = 0);

inline constexpr char kDistributionHeader[] = "Distribution Data For ";
inline constexpr char kDistributionPercentiles[] = "PERCENTILES";
inline constexpr char kDistributionTooFew[] = "Too Few Data Points";
