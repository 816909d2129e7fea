// Laying out and drawing the statistics table.
#include "freqchart/KSDistributionView.h"

#include <algorithm>
#include <cstdio>

#include "services/Formatting.h"
#include "stats/KSDistribution.h"

namespace {

// Draws one set's statistics as a ruled table of seven rows, sized from the font. _Measure works
// out the line spacing and the preferred size; a spacing of 0 means it has not run yet, and Draw
// and GetPreferredSize then call it themselves. RowTexts formats the figures afresh at each Draw,
// so changed statistics need only an invalidation to show.
constexpr float kMargin = 4.5f;

} // namespace

KSDistributionView::KSDistributionView(const KSDistribution* statistics)
    : BView(BRect(0, 0, 0, 0), "distDisp", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fStatistics(statistics)
{
}

void KSDistributionView::_Measure()
{
	font_height height;
	GetFontHeight(&height);
	fLineSpacing = height.ascent + height.descent + height.leading + 1;
	fDescent = height.descent;
	fPreferredWidth = StringWidth(kSizingTemplate) + 4 + 6;
	// The rules start 3 pixels down and the last lies at 7 * fLineSpacing + 3, so the 6 leaves 3
	// pixels below it.
	fPreferredHeight = 7 * fLineSpacing + 6;
}

void KSDistributionView::ResizeToPreferred()
{
	_Measure();
	ResizeTo(fPreferredWidth, fPreferredHeight);
	MoveTo(0, 0);
}

void KSDistributionView::GetPreferredSize(float* width, float* height)
{
	if (fLineSpacing == 0)
		_Measure();
	*width = fPreferredWidth;
	*height = fPreferredHeight;
}

// The text as it fits `width`: whole, or cut in the middle with an ellipsis.
std::string KSDistributionView::_Fitted(const std::string& text, float width)
{
	if (StringWidth(text.c_str()) <= width)
		return text;
	std::string cut = text;
	for (int keep = int(text.size()) - 1; keep > 3; keep--) {
		char buffer[kMaxFitted];
		snprintf(buffer, sizeof(buffer), "%s", text.c_str());
		CenterTruncate(buffer, std::min(keep, int(sizeof(buffer)) - 1));
		cut = buffer;
		if (StringWidth(cut.c_str()) <= width)
			return cut;
	}
	return "";
}

void KSDistributionView::_Text(const std::string& text, BPoint where)
{
	DrawString(text.c_str(), where);
	fDrawn.push_back({text, where});
}

void KSDistributionView::Draw(BRect)
{
	fDrawn.clear();
	if (fStatistics == nullptr)
		return;
	if (fLineSpacing == 0)
		_Measure();
	const BRect bounds = Bounds();
	SetHighColor(0, 0, 0, 255);
	SetPenSize(3);
	StrokeRect(bounds);
	SetPenSize(1);
	if (!fStatistics->ValidDistribution()) {
		_Text(kDistributionTooFew, BPoint(5, fLineSpacing));
		return;
	}

	// Seven rules, the text of row i on the baseline just above rule i; the
	// middle line divides rows 0..1 and 3..6. Every text keeps a margin from
	// the lines and the frame; one that would not fit its cell is cut.
	BRect r = bounds.InsetByCopy(3, 3);
	const float mid = r.Width() / 2;
	float y[7];
	for (int i = 0; i < 7; i++) {
		y[i] = (i + 1) * fLineSpacing + 3;
		StrokeLine(BPoint(r.left, y[i]), BPoint(r.right, y[i]));
	}
	StrokeLine(BPoint(mid, y[0]), BPoint(mid, y[1]));
	StrokeLine(BPoint(mid, y[3]), BPoint(mid, y[6]));

	// A text too wide for its cell is written with fewer digits, and only
	// when even that does not fit, cut.
	std::array<SDistributionTexts, kDigitsLess + 1> variants;
	for (int fewer = 0; fewer <= kDigitsLess; fewer++)
		variants[size_t(fewer)] = DistributionTexts(fStatistics, fewer);
	auto cell = [&](bool left, int row, float width) {
		for (const SDistributionTexts& rows : variants) {
			const std::string& text = (left ? rows.left : rows.right)[size_t(row)];
			if (StringWidth(text.c_str()) <= width)
				return text;
		}
		return _Fitted((left ? variants.back().left : variants.back().right)[size_t(row)], width);
	};
	auto baseline = [&](int row) { return y[row] - fDescent; };
	const float across = r.right - 2 * kMargin, leftCell = mid - 2 * kMargin,
	            rightCell = r.right - mid - 2 * kMargin;
	for (int row : {0, 3}) {
		std::string text = cell(true, row, across);
		_Text(text, BPoint(mid - StringWidth(text.c_str()) / 2, baseline(row)));
	}
	for (int row : {1, 4, 5, 6}) {
		_Text(cell(true, row, leftCell), BPoint(kMargin, baseline(row)));
		_Text(cell(false, row, rightCell), BPoint(mid + kMargin, baseline(row)));
	}
	size_t fewer = 0;
	while (fewer < kDigitsLess && !_DeviationRowFits(variants[fewer], r.right))
		fewer++;
	_DrawDeviationRow(variants[fewer], r.right, mid, baseline(1) + fDescent, baseline(2));
}

bool KSDistributionView::_DeviationRowFits(const SDistributionTexts& rows, float right)
{
	return StringWidth(rows.left[2].c_str()) + StringWidth(rows.deviation.c_str()) +
	           StringWidth(rows.right[2].c_str()) + 5 * kMargin <=
	       right;
}

// Row 2: the mean, a separator, the deviation; the ±2SD text ends a margin
// before the right edge, with its own separator before it. When the three do
// not fit side by side, the ±2SD text keeps the right half at most and the
// mean and the deviation share the rest.
void KSDistributionView::_DrawDeviationRow(const SDistributionTexts& rows, float right, float mid,
                                           float top, float baseline)
{
	const float bottom = baseline + fDescent;
	const std::string& mean = rows.left[2];
	const std::string& deviation = rows.deviation;
	const std::string& range = rows.right[2];
	auto width = [this](const std::string& text) { return StringWidth(text.c_str()); };
	float room = right - 5 * kMargin - width(mean) - width(deviation) - width(range);
	std::string meanText = mean, deviationText = deviation, rangeText = range;
	if (room < 0) {
		rangeText = _Fitted(range, right - mid - 2 * kMargin);
		float left = right - 5 * kMargin - width(rangeText);
		meanText = _Fitted(mean, std::max(left / 2, left - width(deviation)));
		deviationText = _Fitted(deviation, left - width(meanText));
	}
	_Text(meanText, BPoint(kMargin, baseline));
	const float separator = kMargin + width(meanText);
	StrokeLine(BPoint(separator, top), BPoint(separator, bottom));
	_Text(deviationText, BPoint(separator + kMargin, baseline));
	const float start = right - kMargin - width(rangeText);
	StrokeLine(BPoint(start - kMargin, top), BPoint(start - kMargin, bottom));
	_Text(rangeText, BPoint(start, baseline));
}
