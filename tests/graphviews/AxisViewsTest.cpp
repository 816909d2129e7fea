// The axis views: where ticks and labels land, the skipping of labels that
// would overlap, the pixel conversions at the ends of an axis, and labels
// too long for their buffer.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "graph/AxisLabelText.h"
#include "graph/AxisTicks.h"
#include "graph/KGAbscissa.h"
#include "graph/KGOrdinate.h"
#include "graph/UGraph_Util.h"
#include "tests/common/ReferenceTables.h"
#include "tests/graphviews/GraphTestUtil.h"

namespace {

// The ink of the label band below the X axis between two columns.
bool HasInk(const QImage& image, int top, int bottom, float left, float right)
{
	for (int y = top; y <= bottom; y++)
		for (int x = std::max(0, Pixel(left)); x <= std::min(image.width() - 1, Pixel(right)); x++)
			if (qRed(image.pixel(x, y)) < 160)
				return true;
	return false;
}

// The columns of the ink between two columns, or {-1, -1}.
PixelRun InkColumns(const QImage& image, int top, int bottom, float left, float right)
{
	PixelRun ink{-1, -1};
	for (int x = std::max(0, Pixel(left)); x <= std::min(image.width() - 1, Pixel(right)); x++)
		for (int y = top; y <= bottom; y++)
			if (qRed(image.pixel(x, y)) < 160) {
				if (ink.first < 0)
					ink.first = x;
				ink.last = x;
			}
	return ink;
}

struct AxisCase
{
	const char* name;
	EAxisScale scale;
	float minimum, maximum;
	std::vector<float> majors;
	std::vector<float> minors;
};

std::vector<AxisCase> Cases()
{
	AxisCase linear{"linear 0..100", eLinearScale, 0, 100, {}, {}};
	for (int v = 0; v <= 100; v += 10)
		linear.majors.push_back(float(v));
	for (int v = 5; v < 100; v += 10)
		linear.minors.push_back(float(v));
	// 1 is nudged up by a ten-thousandth of the first decade; the first
	// decade's minor ticks divide 1.0009 … 10 into nine parts.
	AxisCase log{"log 10 1..1000", eLog10Scale, 1, 1000, {1.0009f, 10, 100, 1000}, {}};
	for (int k = 1; k <= 8; k++)
		log.minors.push_back(1.0009f + k * (10 - 1.0009f) / 9);
	for (float decade : {10.0f, 100.0f})
		for (int k = 2; k <= 9; k++)
			log.minors.push_back(k * decade);
	return {linear, log};
}

void SetUpAxis(KGGraphAxis* axis, const AxisCase& c)
{
	axis->SetSpan(c.minimum, c.maximum);
	axis->SetScale(c.scale);
}

} // namespace

// Below the X axis line, rows 3 (minor and major ticks) and 7 (major ticks
// only) cross exactly the ticks at the positions ValToXPosn gives, and each
// label is centred under its major tick.
TEST(AxisViewsTest, XTicksAndLabelsStandWhereValToXPosnSays)
{
	for (const AxisCase& c : Cases()) {
		SCOPED_TRACE(c.name);
		PlottingGraph graph;
		SetUpAxis(graph.XAxis(), c);
		QImage image = RenderGraph(&graph);
		KGAbscissa* axis = graph.XAxis();
		const int top = Pixel(axis->Frame().top);
		float left, right;
		axis->GetXAxisPosition(left, right);
		std::vector<PixelRun> minorRow =
		    DarkRuns(image, top + 3, true, Pixel(left) - 3, Pixel(right) + 3);
		std::vector<PixelRun> majorRow =
		    DarkRuns(image, top + 7, true, Pixel(left) - 3, Pixel(right) + 3);
		EXPECT_EQ(majorRow.size(), c.majors.size());
		EXPECT_EQ(minorRow.size(), c.majors.size() + c.minors.size());

		font_height fh;
		axis->GetFontHeight(&fh);
		const int labelTop = top + 12, labelBottom = top + 12 + int(fh.ascent + fh.descent);
		for (float v : c.majors) {
			float px;
			ASSERT_TRUE(axis->ValToXPosn(v, px)) << v;
			EXPECT_TRUE(HasRunAt(majorRow, px)) << "major tick " << v << " at " << px;
			char text[kAxisLabelSize];
			float halfWidth = axis->MakeLabel(v, text);
			PixelRun ink =
			    InkColumns(image, labelTop, labelBottom, px - halfWidth - 2, px + halfWidth + 2);
			ASSERT_GE(ink.first, 0) << "label " << text;
			EXPECT_NEAR(ink.Centre(), px, 2.0) << "label " << text;
		}
		for (float v : c.minors) {
			float px;
			ASSERT_TRUE(axis->ValToXPosn(v, px)) << v;
			EXPECT_TRUE(HasRunAt(minorRow, px)) << "minor tick " << v << " at " << px;
			EXPECT_FALSE(HasRunAt(majorRow, px, 0.5f)) << "minor tick " << v << " is short";
		}
	}
}

// Left of the Y axis line, columns 3 and 7 before the tick base cross the
// ticks at the rows ValToYPosn gives; the labels sit right-aligned before them.
TEST(AxisViewsTest, YTicksAndLabelsStandWhereValToYPosnSays)
{
	for (const AxisCase& c : Cases()) {
		SCOPED_TRACE(c.name);
		PlottingGraph graph(BRect(0, 0, 399, 599));
		SetUpAxis(graph.YAxis(), c);
		QImage image = RenderGraph(&graph);
		KGOrdinate* axis = graph.YAxis();
		const int tickBase = Pixel(axis->Frame().right);
		float bottom, top;
		axis->GetYAxisPosition(bottom, top);
		std::vector<PixelRun> minorColumn =
		    DarkRuns(image, tickBase - 3, false, Pixel(top) - 3, Pixel(bottom) + 3);
		std::vector<PixelRun> majorColumn =
		    DarkRuns(image, tickBase - 7, false, Pixel(top) - 3, Pixel(bottom) + 3);
		EXPECT_EQ(majorColumn.size(), c.majors.size());
		EXPECT_EQ(minorColumn.size(), c.majors.size() + c.minors.size());
		for (float v : c.majors) {
			float py;
			ASSERT_TRUE(axis->ValToYPosn(v, py)) << v;
			EXPECT_TRUE(HasRunAt(majorColumn, py)) << "major tick " << v << " at " << py;
			char text[kAxisLabelSize];
			float width = axis->MakeLabel(v, text);
			float right = tickBase - 9 - 3;
			EXPECT_TRUE(HasInk(image, Pixel(py) - 5, Pixel(py) + 3, right - width, right))
			    << "label " << text;
		}
		for (float v : c.minors) {
			float py;
			ASSERT_TRUE(axis->ValToYPosn(v, py)) << v;
			EXPECT_TRUE(HasRunAt(minorColumn, py)) << "minor tick " << v << " at " << py;
			EXPECT_FALSE(HasRunAt(majorColumn, py, 0.5f)) << "minor tick " << v << " is short";
		}
	}
}

// On a 200-pixel axis in the kit's 10-pixel font, 20, 40, 60, 80 and 100
// would come closer to the label before them than the width of "M": they are
// left out, the other labels and every tick stay.
TEST(AxisViewsTest, ALabelThatWouldTouchThePreviousOneIsSkipped)
{
	KGAbscissa axis(BRect(0, 0, 0, 0), "XAxis", B_FOLLOW_NONE, B_WILL_DRAW);
	axis.SizeAxisTo(200);
	axis.MoveXOriginTo(BPoint(20, 0));
	QImage image = Render(&axis);
	font_height fh;
	axis.GetFontHeight(&fh);
	const int labelTop = 12, labelBottom = 12 + int(fh.ascent + fh.descent);
	std::vector<PixelRun> majorRow = DarkRuns(image, 7, true);
	EXPECT_EQ(majorRow.size(), 11u);
	for (int v = 0; v <= 100; v += 10) {
		float px;
		ASSERT_TRUE(axis.ValToXPosn(float(v), px));
		float x = px - axis.Frame().left;
		EXPECT_TRUE(HasRunAt(majorRow, x)) << "tick " << v;
		bool shown = HasInk(image, labelTop, labelBottom, x - 3, x + 3);
		EXPECT_EQ(shown, v < 100 && (v == 0 || v % 20 != 0)) << "label " << v;
	}
}

// X includes both of its end pixels, Y excludes both; values outside the span
// have no pixel.
TEST(AxisViewsTest, ConversionsAtTheEndsOfTheAxes)
{
	PlottingGraph graph;
	graph.SetFrame();
	float left, right;
	graph.XAxis()->GetXAxisPosition(left, right);
	float value;
	EXPECT_TRUE(graph.XAxis()->XPosnToVal(left, value));
	EXPECT_EQ(value, 0);
	EXPECT_TRUE(graph.XAxis()->XPosnToVal(right, value));
	EXPECT_FLOAT_EQ(value, 100);
	EXPECT_FALSE(graph.XAxis()->XPosnToVal(right + 1, value));
	EXPECT_EQ(value, 100);

	float bottom, top;
	graph.YAxis()->GetYAxisPosition(bottom, top);
	EXPECT_FALSE(graph.YAxis()->YPosnToVal(bottom, value));
	EXPECT_EQ(value, 0);
	EXPECT_FALSE(graph.YAxis()->YPosnToVal(top, value));
	EXPECT_EQ(value, 100);
	EXPECT_TRUE(graph.YAxis()->YPosnToVal((bottom + top) / 2, value));
	EXPECT_NEAR(value, 50, 0.01);

	float pixel = 7;
	EXPECT_FALSE(graph.XAxis()->ValToXPosn(-0.5f, pixel));
	EXPECT_EQ(pixel, 0);
	EXPECT_TRUE(graph.XAxis()->ValToXPosn(0, pixel));
	EXPECT_EQ(pixel, left);

	// The minimum sits 1.5 pixels left of and below the plot area's corner.
	BRect plot = graph.PlotFrame();
	EXPECT_FLOAT_EQ(left, plot.left - 1.5f);
	EXPECT_FLOAT_EQ(bottom, plot.bottom + 1.5f);
	EXPECT_FLOAT_EQ(right - left, plot.Width());
	EXPECT_FLOAT_EQ(bottom - top, plot.Height());
}

// Labels are the FormatReal texts in the axis' format; a text of more than
// 15 characters is cut in the middle to fit its 16-byte buffer.
TEST(AxisViewsTest, LabelTextsFitTheirBuffer)
{
	struct
	{
		float value;
		ERealFormat format;
		int precision;
		const char* text;
		bool cut;
	} cases[] = {
	    {0.25f, eFormatSigTrimmed, 3, "0.25", false},
	    {0.75f, eFormatSigTrimmed, 3, "0.75", false},
	    {1, eFormatSigTrimmed, 3, "1", false},
	    {100000000, eFormatThousands, 3, "100,000,000.000", false},
	    {1e9f, eFormatThousands, 3, "1,000…00.000", true},
	    {1125899906842624.0f, eFormatFixed, 3, "11258…24.000", true},
	};
	for (const auto& c : cases) {
		char text[kAxisLabelSize];
		std::memset(text, 'x', sizeof(text));
		EXPECT_EQ(FormatAxisLabel(c.value, c.format, c.precision, text), c.cut) << c.text;
		EXPECT_STREQ(text, c.text);
		EXPECT_LT(std::strlen(text), size_t(kAxisLabelSize));
	}
}

namespace {

std::vector<float> MajorTicks(KGGraphAxis& axis, std::vector<float>* minors = nullptr)
{
	std::vector<float> majors;
	WalkAxisTicks(
	    axis,
	    [&](float v) {
		    if (minors != nullptr)
			    minors->push_back(v);
	    },
	    [&](float v) { majors.push_back(v); });
	return majors;
}

// The labels the axis view writes under its major ticks, laid out as it
// lays them out.
std::vector<std::string> XLabels(KGAbscissa* axis)
{
	float left, right, height;
	axis->GetXMargins(left, right, height);
	std::vector<std::string> labels;
	for (float v : MajorTicks(*axis)) {
		char text[kAxisLabelSize];
		axis->MakeLabel(v, text);
		labels.push_back(text);
	}
	return labels;
}

} // namespace

// Each tick is minimum + k x interval, not a running float sum, and one within
// a millionth of an interval of 0 is 0: -0.6 by 0.2 reaches 0 exactly, not
// 0.0000000298, and 1.3 by 0.1 reaches 1.7f, not 1.6999999f.
TEST(AxisViewsTest, TicksAreTheMinimumPlusWholeIntervals)
{
	const struct
	{
		float minimum, maximum, interval;
		int divisions;
		std::vector<float> majors, minors;
	} cases[] = {
	    {-0.6f, 1, 0.2f, 1, {-0.6f, -0.4f, -0.2f, 0, 0.2f, 0.4f, 0.6f, 0.8f, 1}, {}},
	    {1.3f, 2.0f, 0.1f, 1, {1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f}, {}},
	    {-0.6f, 0.6f, 0.4f, 2, {-0.6f, -0.2f, 0.2f, 0.6f}, {-0.4f, 0, 0.4f}},
	    {10.45f, 10.75f, 0.05f, 1, {10.45f, 10.5f, 10.55f, 10.6f, 10.65f, 10.7f, 10.75f}, {}},
	};
	for (const auto& c : cases) {
		KGGraphAxis axis;
		axis.SetSpan(c.minimum, c.maximum);
		axis.SetInterval(c.interval);
		axis.SetMinorDivisions(int16(c.divisions));
		std::vector<float> minors;
		EXPECT_EQ(MajorTicks(axis, &minors), c.majors) << c.minimum << " by " << c.interval;
		EXPECT_EQ(minors, c.minors) << c.minimum << " by " << c.interval;
	}
}

// Labels carry as many digits as it takes for neighbours to differ, never
// fewer than the axis asks: longley's years (1947 to 1962) as the axis scales
// them, a zoomed Y axis of Anscombe's quartet, and an axis whose labels
// differ at the precision asked, which keeps it.
TEST(AxisViewsTest, NeighbouringLabelsNeverReadTheSame)
{
	std::vector<std::optional<float>> years = TableColumn("longley.csv", "Year");
	ASSERT_EQ(years.size(), 16u);
	const struct
	{
		const char* what;
		float minimum, maximum, interval;
		int precision;
		std::vector<std::string> labels;
	} cases[] = {
	    {"longley's years", *years.front(), *years.back(), 0, 3, {}},
	    {"zoomed quartet",
	     10.45f,
	     10.7f,
	     0.05f,
	     3,
	     {"10.45", "10.5", "10.55", "10.6", "10.65", "10.7"}},
	    {"-0.6 by 0.2",
	     -0.6f,
	     1,
	     0.2f,
	     3,
	     {"-0.6", "-0.4", "-0.2", "0", "0.2", "0.4", "0.6", "0.8", "1"}},
	    {"two decimals asked", 0, 1, 0.25f, 2, {"0", "0.25", "0.5", "0.75", "1"}},
	    {"whole hundreds", 0, 500, 100, 1, {"0", "100", "200", "300", "400", "500"}},
	    // Above 1e9 with an exponent, not a range text.
	    {"above 1e9", 1e10f, 5e10f, 1e10f, 3, {"1E+10", "2E+10", "3E+10", "4E+10", "5E+10"}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		PlottingGraph graph;
		KGAbscissa* axis = graph.XAxis();
		if (c.interval == 0) {
			UGraph_Util::AutoScale(axis, c.minimum, c.maximum);
		} else {
			axis->SetSpan(c.minimum, c.maximum);
			axis->SetInterval(c.interval);
		}
		axis->SetLabelFormat(eFormatSigTrimmed, int16(c.precision));
		std::vector<std::string> labels = XLabels(axis);
		ASSERT_GE(labels.size(), 3u);
		for (size_t i = 1; i < labels.size(); i++)
			EXPECT_NE(labels[i], labels[i - 1]) << "labels " << i - 1 << " and " << i;
		if (!c.labels.empty()) {
			EXPECT_EQ(labels, c.labels);
			continue;
		}
		// The years read as years.
		for (size_t i = 0; i < labels.size(); i++)
			EXPECT_EQ(labels[i], std::to_string(int(std::lround(MajorTicks(*axis)[i]))));
	}
}
