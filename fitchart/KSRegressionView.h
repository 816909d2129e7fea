// KSRegressionView: one set's regression table, nine lines in a thick frame
// with rules after lines 3, 5 and 7; also printed on a printout's second page.
// Its texts come from RegressionTexts; the view measures and places them.
//
//   +------------------------------------------------+
//   |        Regression Data For: Set I              |
//   | 11 Total Data Points Used In Calculations      |
//   |                                                |
//   |------------------------------------------------|
//   | X-Axis      Mean    SD | Y-Axis   Mean     SD  |
//   | x1             9 3.3166| y1      7.501 2.0316  |
//   |------------------------------------------------|
//   | Slope Of Y/X = 0.5001  Intercept = 3           |
//   | Std.Dev.Of Slope = …   Std.Dev.Of Intercept = …|
//   |------------------------------------------------|
//   | Std. Error Of Y = …    Std. Error As % = …     |
//   | r-Value = 0.8164    t-Value = 4.2  p-Value = … |
//   +------------------------------------------------+
#pragma once

#include <string>
#include <vector>

#include "graph/DrawnText.h"
#include "platform/interface/BView.h"

class KSLinearRegr;
struct SRegressionTexts;

class KSRegressionView : public BView
{
public:
	// The regression is not owned and is read at every Draw.
	explicit KSRegressionView(const KSLinearRegr* regression);

	// At most 31, 15 and 15 characters are kept.
	void SetTitle(const char* title);
	void SetXLabel(const char* label);
	void SetYLabel(const char* label);
	// A set that lives in a table: the rows drawn of it and the note of its
	// figures (RegressionTexts); -1 for a set in memory.
	void SetTableFigures(int64 drawn, const std::string& note);
	const char* Title() const { return fTitle.c_str(); }
	const char* XLabel() const { return fXLabel.c_str(); }
	const char* YLabel() const { return fYLabel.c_str(); }

	// Wide enough for the widest figures and labels, nine lines high.
	void ResizeToPreferred() override;
	void GetPreferredSize(float* width, float* height) override;
	void Draw(BRect updateRect) override;

	// What the last Draw wrote, in order, with where each text began.
	using SDrawnText = ::SDrawnText;
	const std::vector<SDrawnText>& DrawnTexts() const { return fDrawn; }

private:
	void _Measure();
	void _Text(const std::string& text, float x, float y);
	void _DrawAxes(const SRegressionTexts& texts, float x1, float c2, float ys, float top,
	               float bottom);
	void _DrawLastLine(const SRegressionTexts& texts, float x1, float y);

	const KSLinearRegr* fRegression;
	std::string fTitle;
	std::string fXLabel;
	std::string fYLabel;
	int64 fDrawnPoints = -1;
	std::string fNote;
	std::vector<SDrawnText> fDrawn;
	float fPreferredWidth = 0;
	float fPreferredHeight = 0;
	// Font metrics: a, b, the line height c, the width of "M" and its half.
	float fAscentDescent = 0;
	float fDescentLeading = 0;
	float fLine = 0;
	float fEm = 0;
	float fHalf = 0;
	// The widths of the mean and standard deviation columns.
	float fMeanWidth = 0;
	float fSDWidth = 0;
};
