// Laying out and drawing the regression table.
#include "fitchart/KSRegressionView.h"

#include <algorithm>

#include "fitchart/model/RegressionTexts.h"
#include "stats/KSLinearRegr.h"

namespace {

// A null text becomes an empty one, and the length counts bytes.
std::string Limited(const char* text, size_t length)
{
	std::string kept = text != nullptr ? text : "";
	if (kept.size() > length)
		kept.resize(length);
	return kept;
}

} // namespace

KSRegressionView::KSRegressionView(const KSLinearRegr* regression)
    : BView(BRect(0, 0, 0, 0), "regrDisp", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fRegression(regression)
{
}

void KSRegressionView::SetTitle(const char* title)
{
	fTitle = Limited(title, 31);
}

void KSRegressionView::SetXLabel(const char* label)
{
	fXLabel = Limited(label, 15);
}

void KSRegressionView::SetYLabel(const char* label)
{
	fYLabel = Limited(label, 15);
}

void KSRegressionView::SetTableFigures(int64 drawn, const std::string& note)
{
	fDrawnPoints = drawn;
	fNote = note;
}

// Fills the font metrics, the column widths and the preferred size together. Draw and
// GetPreferredSize call it only while fLine is 0, so after a change of title, label or font it is
// ResizeToPreferred that brings the sizes up to date.
void KSRegressionView::_Measure()
{
	font_height height;
	GetFontHeight(&height);
	fAscentDescent = height.ascent + height.descent;
	fDescentLeading = height.descent + height.leading;
	// With ascent 9, descent 3 and leading 2 the line is 9 + 5 + 1 = 15 high, and the nine lines
	// with their margins come to 9 * 15 + 6 = 141.
	fLine = height.ascent + fDescentLeading + 1;
	fEm = StringWidth("M");
	fHalf = fEm / 2;
	// The metrics are set but the preferred size stays as it was, 0 for a new view.
	if (fRegression == nullptr)
		return;
	const KSLinearRegr& regr = *fRegression;
	auto width = [this](const std::string& text) { return StringWidth(text.c_str()); };

	// The columns are sized for the means at three digits, drawn at four.
	float half = width(" Point(s) Outside Limits Excluded From Calculations") / 2 + fHalf;
	const float labels = std::max(width(fXLabel), width(fYLabel));
	fMeanWidth = std::max({width(RegressionFigure(regr.MeanX(), 4, 3)),
	                       width(RegressionFigure(regr.MeanY(), 4, 3)), width("Mean")}) +
	             1.5f * fEm;
	fSDWidth = std::max({width(RegressionFigure(regr.StdDevX(), 4, 5)),
	                     width(RegressionFigure(regr.StdDevY(), 4, 5)), width("SD")}) +
	           fHalf;
	// From here on half is the room needed on one side of the centre line; each step can only
	// widen it.
	half = std::max(half, fSDWidth + fMeanWidth + labels);
	// Every text the table holds fits its place, whatever the figures: each
	// half of a line, the lines across the table and the last line's three.
	SRegressionTexts texts = RegressionTexts(regr, fTitle.c_str(), fDrawnPoints, fNote);
	for (const std::string* text : {&texts.slope, &texts.intercept, &texts.sdSlope,
	                                &texts.sdIntercept, &texts.stdError, &texts.stdErrorPercent})
		half = std::max(half, width(*text) + fEm);
	// These lines run across the whole table, so each half has to hold only half of their width.
	for (const std::string* text : {&texts.header, &texts.pointsUsed, &texts.pointsOut})
		half = std::max(half, (width(*text) + fEm) / 2);
	half = std::max(half, (width(texts.r) + width(texts.t) + width(texts.p) + 3 * fEm) / 2);
	// Adds the margin of 3 on either side and doubles the half.
	fPreferredWidth = (half + 3) * 2;
	fPreferredHeight = 9 * fLine + 6;
}

void KSRegressionView::ResizeToPreferred()
{
	_Measure();
	ResizeTo(fPreferredWidth, fPreferredHeight);
}

void KSRegressionView::GetPreferredSize(float* width, float* height)
{
	if (fLine == 0)
		_Measure();
	*width = fPreferredWidth;
	*height = fPreferredHeight;
}

void KSRegressionView::_Text(const std::string& text, float x, float y)
{
	DrawString(text.c_str(), BPoint(x, y));
	// Recorded beside the drawing, so DrawnTexts always matches what was put on screen, in the
	// same order.
	fDrawn.push_back({text, BPoint(x, y)});
}

void KSRegressionView::Draw(BRect)
{
	// Cleared before the null check, so a view without a regression reports no texts and not those
	// of an earlier Draw.
	fDrawn.clear();
	if (fRegression == nullptr)
		return;
	if (fLine == 0)
		_Measure();
	const BRect bounds = Bounds();
	// The centre comes from the measured width, while the right edge comes from the bounds. The
	// two agree when the view has its preferred size, so it should be resized before it is drawn.
	const float x0 = bounds.left + 3, y0 = bounds.top + 3, centre = fPreferredWidth / 2;
	// row(k) is the y below k full lines: with a line height of 15, row(3) is 3 + 45 = 48, where
	// the first rule runs.
	auto row = [&](int k) { return y0 + k * fLine; };
	// Subtracted from a row to lift the baseline, so that descenders clear the rule drawn at that
	// row.
	const float b = fDescentLeading;

	SetHighColor(0, 0, 0, 255);
	SetPenSize(3);
	StrokeRect(bounds);
	SetPenSize(1);
	for (int k : {3, 5, 7})
		StrokeLine(BPoint(bounds.left, row(k)), BPoint(bounds.right - 1, row(k)));
	// The centre line divides only the two axis lines, between the first and second rules.
	StrokeLine(BPoint(centre, row(3)), BPoint(centre, row(5)));

	// The texts are made anew at each Draw and follow the regression's current figures, while the
	// column widths are those of the last _Measure.
	SRegressionTexts texts = RegressionTexts(*fRegression, fTitle.c_str(), fDrawnPoints, fNote);
	_Text(texts.header, centre - StringWidth(texts.header.c_str()) / 2,
	      row(0) + fAscentDescent - b);
	const float x1 = x0 + fHalf;
	_Text(texts.pointsUsed, x1, row(1) + fAscentDescent - b);
	// Without points left out the third line stays blank; the lines below keep their places.
	if (!texts.pointsOut.empty())
		_Text(texts.pointsOut, x1, row(3) - b);
	// With too few points for the axis figures, one message takes the place of everything below
	// the first rule.
	if (!texts.axesShown) {
		_Text(kRegressionTooFew, x1, row(4));
		return;
	}
	const float c2 = centre + 2;
	_DrawAxes(texts, x1, c2, bounds.right - (fSDWidth + 3), row(4), row(5) - b);
	_Text(texts.slope, x1, row(6));
	// Without a line to show, the slope text is the only one in the lower part, and the remaining
	// figures are left out.
	if (!texts.lineShown)
		return;
	_Text(texts.intercept, c2 + fHalf, row(6));
	_Text(texts.sdSlope, x1, row(7) - b);
	_Text(texts.sdIntercept, c2 + fHalf, row(7) - b);
	_Text(texts.stdError, x1, row(8));
	_Text(texts.stdErrorPercent, c2 + fHalf, row(8));
	_DrawLastLine(texts, x1, row(9) - b);
}

// Each axis: its caption and field name on the left, then the mean and the
// standard deviation columns, ending at `c2` for X and at `ys` + the SD
// column for Y.
void KSRegressionView::_DrawAxes(const SRegressionTexts& texts, float x1, float c2, float ys,
                                 float top, float bottom)
{
	// Columns are placed from the right: SD begins one SD width before c2, and Mean one mean width
	// before that. The field name gets what remains on the left.
	const float xs = c2 - fSDWidth;
	_Text("X-Axis", x1, top);
	_Text(fXLabel, x1, bottom);
	_Text("SD", xs, top);
	_Text(texts.sdX, xs, bottom);
	_Text("Mean", xs - fMeanWidth, top);
	_Text(texts.meanX, xs - fMeanWidth, bottom);
	const float yx = c2 + fEm / 2;
	_Text("Y-Axis", yx, top);
	_Text(fYLabel, yx, bottom);
	_Text("SD", ys, top);
	_Text(texts.sdY, ys, bottom);
	_Text("Mean", ys - fMeanWidth, top);
	_Text(texts.meanY, ys - fMeanWidth, bottom);
}

// r at the left, p ending half an em inside the right edge, t centred in the
// gap between them.
void KSRegressionView::_DrawLastLine(const SRegressionTexts& texts, float x1, float y)
{
	_Text(texts.r, x1, y);
	// An empty p text stands for both: t is not drawn either.
	if (texts.p.empty())
		return;
	const float rEnd = x1 + StringWidth(texts.r.c_str());
	const float pStart = Bounds().right - fHalf - 3 - StringWidth(texts.p.c_str());
	_Text(texts.p, pStart, y);
	// The midpoint of the gap. If r ends at 100 and p starts at 200, a t text 40 wide starts at
	// 150 - 20 = 130.
	const float gap = (rEnd + pStart) / 2;
	_Text(texts.t, gap - StringWidth(texts.t.c_str()) / 2, y);
}
