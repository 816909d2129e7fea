// KSDistributionView: the table of one set's descriptive statistics, seven
// ruled rows in a thick frame, its texts from DistributionTexts; also printed
// on a printout's second page.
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
#include <vector>

#include "freqchart/model/DistributionTexts.h"
#include "graph/DrawnText.h"
#include "platform/interface/BView.h"

class KSDistribution;

class KSDistributionView : public BView
{
public:
	// The statistics are not owned and are read at every Draw.
	explicit KSDistributionView(const KSDistribution* statistics);

	// Sized from the font: the sizing template's width + 10 by seven lines
	// + 6; moved to (0, 0).
	void ResizeToPreferred() override;
	void GetPreferredSize(float* width, float* height) override;
	void Draw(BRect updateRect) override;

	// What the last Draw wrote, in order, as fitted to its cell.
	const std::vector<SDrawnText>& DrawnTexts() const { return fDrawn; }

	static constexpr char kSizingTemplate[] =
	    " Mean: XXXXX | S.D: XXXXX | +/- 2SD: XXXXXX - XXXXXX";

private:
	static constexpr int kMaxFitted = 128;
	static constexpr int kDigitsLess = 2;

	void _Measure();
	std::string _Fitted(const std::string& text, float width);
	void _Text(const std::string& text, BPoint where);
	bool _DeviationRowFits(const SDistributionTexts& rows, float right);
	void _DrawDeviationRow(const SDistributionTexts& rows, float right, float mid, float top,
	                       float baseline);

	const KSDistribution* fStatistics;
	float fLineSpacing = 0;
	float fDescent = 0;
	float fPreferredWidth = 0;
	float fPreferredHeight = 0;
	std::vector<SDrawnText> fDrawn;
};
