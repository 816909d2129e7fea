// Laying out and drawing the statistics table.
#include "KSDistributionView.h"

#include <cstdio>

#include "Formatting.h"
#include "KSDistribution.h"

namespace {

// Draws one set's statistics as a ruled table of seven rows, sized from the font. _Measure works
// out the line spacing and the preferred size; a spacing of 0 means it has not run yet, and Draw
// and GetPreferredSize then call it themselves. RowTexts formats the figures afresh at each Draw,
// so changed statistics need only an invalidation to show.
constexpr float kMargin = 4.5f;

std::string Figure(float value, int precision = 3)
{
	char text[kMaxRealText + 1];
	FormatReal(value, eFormatSigTrimmed, precision, text);
	return text;
}

// With percentiles of 1 and 5, the label "5/95: " gives "5/95: 1 / 5".
std::string Pair(const char* label, const KSDistribution& s, float low, float high)
{
	return std::string(label) + Figure(s.ValueAtPercentile(low)) + " / " +
	       Figure(s.ValueAtPercentile(high));
}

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

KSDistributionView::SRowTexts KSDistributionView::RowTexts() const
{
	SRowTexts rows;
	// The seven strings of each side exist but are empty, so indexing them remains valid.
	if (fStatistics == nullptr || !fStatistics->ValidDistribution())
		return rows;
	const KSDistribution& s = *fStatistics;
	const float mean = s.MeanValue(), sd = s.StdDeviation();
	char count[32];
	snprintf(count, sizeof(count), "Samples: %ld", s.Points());
	rows.left = {std::string(kHeader) + s.Title(),
	             count,
	             "Mean: " + Figure(mean, 4) + "  ",
	             kPercentiles,
	             Pair("1/99: ", s, 1, 99),
	             Pair("5/95: ", s, 5, 95),
	             "Median Value: " + Figure(s.MedianValue())};
	// A mean of 3 and a deviation of 1.581 give 3 - 3.162 and 3 + 3.162, written "-0.162 - 6.16"
	// at three digits.
	rows.right = {"",
	              "Range: " + Figure(s.Min()) + "/" + Figure(s.Max()),
	              "+/- 2SD: " + Figure(mean - 2 * sd) + " - " + Figure(mean + 2 * sd),
	              "",
	              Pair("3/97: ", s, 3, 97),
	              Pair("10/90: ", s, 10, 90),
	              "Mode Value(Gp): " + Figure(s.ModalValue())};
	rows.deviation = "SD: " + Figure(sd, 4);
	return rows;
}

void KSDistributionView::Draw(BRect)
{
	if (fStatistics == nullptr)
		return;
	if (fLineSpacing == 0)
		_Measure();
	const BRect bounds = Bounds();
	SetHighColor(0, 0, 0, 255);
	SetPenSize(3);
	StrokeRect(bounds);
	SetPenSize(1);
	// The frame is already drawn, so a set with too few points still shows as a box, holding the
	// notice alone.
	if (!fStatistics->ValidDistribution()) {
		DrawString(kTooFew, BPoint(5, fLineSpacing));
		return;
	}

	// Seven rules, the text of row i on the baseline just above rule i; the
	// middle line divides rows 0..1 and 3..6.
	BRect r = bounds.InsetByCopy(3, 3);
	const float mid = r.Width() / 2;
	float y[7];
	for (int i = 0; i < 7; i++) {
		// A spacing of 14 puts the rules at 17, 31 and so on down to 101.
		y[i] = (i + 1) * fLineSpacing + 3;
		StrokeLine(BPoint(r.left, y[i]), BPoint(r.right, y[i]));
	}
	StrokeLine(BPoint(mid, y[0]), BPoint(mid, y[1]));
	StrokeLine(BPoint(mid, y[3]), BPoint(mid, y[6]));

	SRowTexts rows = RowTexts();
	auto baseline = [&](int row) { return y[row] - fDescent; };
	// The two headings span the table and are centred on the middle line, which is why that line
	// skips their rows.
	for (int row : {0, 3}) {
		const char* text = rows.left[size_t(row)].c_str();
		DrawString(text, BPoint(mid - StringWidth(text) / 2, baseline(row)));
	}
	for (int row : {1, 4, 5, 6}) {
		DrawString(rows.left[size_t(row)].c_str(), BPoint(kMargin, baseline(row)));
		DrawString(rows.right[size_t(row)].c_str(), BPoint(mid + kMargin, baseline(row)));
	}

	// Row 2: the mean, a separator, the deviation; the ±2SD text ends a
	// margin before the right edge, with its own separator before it.
	const float top = baseline(1) + fDescent, bottom = baseline(2) + fDescent;
	DrawString(rows.left[2].c_str(), BPoint(kMargin, baseline(2)));
	// The pen rests where the mean's text ended, so it must be read before anything else is drawn.
	// The text's two trailing spaces keep the separator off the figure.
	const float separator = PenLocation().x;
	StrokeLine(BPoint(separator, top), BPoint(separator, bottom));
	DrawString(rows.deviation.c_str(), BPoint(separator + kMargin, baseline(2)));
	const char* range = rows.right[2].c_str();
	// Placed from the right by its measured width, since the length changes with the figures.
	const float start = r.right - kMargin - StringWidth(range);
	StrokeLine(BPoint(start - kMargin, top), BPoint(start - kMargin, bottom));
	DrawString(range, BPoint(start, baseline(2)));
}
