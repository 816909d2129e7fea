// fitchart's plot: points by status, the sets' lines, scaling to the data, and
// what drags do.
#include <climits>
#include <cmath>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "datamodel/QVDataItem.h"
#include "datamodel/QVDataType.h"
#include "graph/SetPalette.h"
#include "plotwindow/PlotLegend.h"
#include "tests/common/Recorders.h"
#include "tests/fitchart/FitchartTestUtil.h"

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};
constexpr QRgb kRedPixel = 0xffff0000;

class PlotTest : public ::testing::Test
{
protected:
	PlotInWindow view;
	AlertRecorder recorder;
};

// Normal in the set's colour and mark, marked in the record's colour,
// suppressed as an outlined 7 x 7 square in the set's colour (so that it shows
// in a dense cloud and hides nothing under it), deleted not at all.
TEST_F(PlotTest, EachStatusIsDrawnItsOwnWay)
{
	QVRegrData* set = view.sets.AddSet(MakePairs({{{1, 1}},
	                                              {{2, 2}, eDataMarked, kBlue},
	                                              {{3, 3}, eDataSuppressed},
	                                              {{4, 4}, eDataDeleted}}));
	set->SetDataColor(kRed);
	set->SetPlotMark(eMarkPlus);
	set->SetLineType(eNoLine);
	view.Scale(0, 10, 0, 10);
	QImage image = view.Image();

	ASSERT_EQ(view.plot->points.size(), 3u);
	const auto& points = view.plot->points;
	EXPECT_EQ(points[0].mark, eMarkPlus);
	EXPECT_EQ(points[0].color, kRed);
	EXPECT_EQ(points[1].x, 2);
	EXPECT_EQ(points[1].color, kBlue);
	EXPECT_EQ(points[2].x, 3);
	EXPECT_EQ(points[2].mark, eMarkSuppressedBox);
	EXPECT_EQ(points[2].color, kRed);
	// The plot mark is the set's again after the square.
	EXPECT_EQ(view.plot->PlotMark(), eMarkPlus);

	BPoint at = view.At(3, 3);
	int cx = Pixel(at.x), cy = Pixel(at.y);
	EXPECT_TRUE(PixelsAre(image.copy(cx - 5, cy - 5, 11, 11), kRedPixel, [](int x, int y) {
		bool inside = x >= 2 && x <= 8 && y >= 2 && y <= 8;
		return inside && (x == 2 || x == 8 || y == 2 || y == 8);
	}));
	BPoint deleted = view.At(4, 4);
	EXPECT_EQ(CountPixels(image.copy(Pixel(deleted.x) - 3, Pixel(deleted.y) - 3, 7, 7), kRedPixel),
	          0);
}

// A value whose row on the Y axis is exactly `row`, among the floats near
// the one the axis' ends suggest; false when none of them gives it.
bool ValueAtRow(KGOrdinate* axis, float row, float* value)
{
	float bottom, top;
	axis->ValToYPosn(axis->Min(), bottom);
	axis->ValToYPosn(axis->Max(), top);
	float up = axis->Min() + (bottom - row) / (bottom - top) * (axis->Max() - axis->Min());
	float down = up;
	for (int i = 0; i < 5000; i++) {
		for (float v : {up, down}) {
			float p;
			if (axis->ValToYPosn(v, p) && p == row) {
				*value = v;
				return true;
			}
		}
		up = std::nextafter(up, axis->Max());
		down = std::nextafter(down, axis->Min());
	}
	return false;
}

// The view stamps its marks into its own image; a printed page gets each
// mark drawn as a shape of its own. Both are the same pixels for every mark
// and status, with marks over each other in many colours, on the ends of the
// axes, and where a mark's box rounds a pixel wider than its centre (a hair
// below a half pixel, the box's end past a power of two). A cloud of many
// points on few pixels is placed on several threads, most of its marks hidden
// under later ones of the same shape and others not (a suppressed box under a
// dot).
struct SStampedCloud
{
	int points;
	float spread;
};
class StampedMarksTest : public PlotTest, public ::testing::WithParamInterface<SStampedCloud>
{
};
INSTANTIATE_TEST_SUITE_P(Clouds, StampedMarksTest,
                         ::testing::Values(SStampedCloud{4000, 10}, SStampedCloud{100000, 1.5f}),
                         [](const auto& cloud) {
	                         return std::to_string(cloud.param.points) + "Points";
                         });

TEST_P(StampedMarksTest, StampedMarksAreTheMarksDrawnOneByOne)
{
	std::mt19937 random(5);
	std::uniform_real_distribution<float> value(0, GetParam().spread);
	const rgb_color colors[] = {kBlue, {0, 160, 0, 0}, {250, 200, 0, 255}};
	const EDataStatus statuses[] = {eDataNormal,  eDataMarked, eDataSuppressed, eDataNormal,
	                                eDataDeleted, eDataNormal, eDataNormal};
	std::vector<Row> rows;
	for (int i = 0; i < GetParam().points; i++)
		rows.push_back({{value(random), value(random)}, statuses[i % 7], colors[i % 3]});
	for (float x : {0.0f, 5.0f, 10.0f})
		for (float y : {0.0f, 5.0f, 10.0f})
			rows.push_back({{x, y}, eDataMarked, kBlue});
	view.Scale(0, 10, 0, 10);
	// A row a hair below 255.5, 254.5, 253.5 or 252.5 (a float's step less):
	// a box reaching 2 to 4 pixels down from it ends on a half pixel past 256
	// once rounded to a float, a pixel lower than the centre row says. Not
	// every float has a value; one of the first two for every mark will do.
	int found = 0;
	for (float row : {255.5f, 254.5f, 253.5f, 252.5f}) {
		float y;
		if (!ValueAtRow(view.plot->YAxis(), std::nextafter(row, 0.0f), &y))
			continue;
		found += row > 254 ? 1 : 0;
		for (EDataStatus status : {eDataNormal, eDataSuppressed, eDataMarked})
			rows.push_back({{value(random), y}, status, kBlue});
	}
	ASSERT_GT(found, 0);
	QVRegrData* set = view.sets.AddSet(MakePairs(rows));
	set->SetDataColor(kRed);
	set->SetLineType(eNoLine);
	// The axes and captions are left out: on a page they are placed a shade
	// apart from the screen, over the marks at the plot's edges.
	for (int32 i = 0; i < view.plot->CountChildren(); i++)
		view.plot->ChildAt(i)->Hide();
	for (int32 mark = eMarkNone; mark <= eMarkFilledLargeCircle; mark++) {
		SCOPED_TRACE("mark " + std::to_string(mark));
		set->SetPlotMark(EPlotMark(mark));
		QImage stamped = view.Image();
		QImage drawn = RenderShapeByShape(view.plot);
		ASSERT_EQ(stamped.size(), drawn.size());
		int differing = 0;
		for (int y = 0; y < stamped.height(); y++)
			for (int x = 0; x < stamped.width(); x++)
				differing += (stamped.pixel(x, y) & 0xffffff) != (drawn.pixel(x, y) & 0xffffff);
		EXPECT_EQ(differing, 0);
		EXPECT_GT(CountPixels(stamped, kRedPixel), 0);
	}
}

// More points than are placed at once: a suppressed box is hidden only where
// a later box lies on the same pixel, not under the later dots of a cloud.
TEST_F(PlotTest, StampedBoxesShowUnderLaterDotsOfALargeCloud)
{
	std::mt19937 random(9);
	std::uniform_real_distribution<float> value(4, 6);
	std::vector<Row> rows;
	for (int i = 0; i < 2200000; i++) {
		EDataStatus status = i < 100000 ? eDataSuppressed : eDataNormal;
		rows.push_back({{value(random), value(random)}, status, kBlue});
	}
	view.Scale(0, 10, 0, 10);
	QVRegrData* set = view.sets.AddSet(MakePairs(rows));
	set->SetDataColor(kRed);
	set->SetLineType(eNoLine);
	set->SetPlotMark(eMarkDot);
	for (int32 i = 0; i < view.plot->CountChildren(); i++)
		view.plot->ChildAt(i)->Hide();
	QImage stamped = view.Image();
	QImage drawn = RenderShapeByShape(view.plot);
	ASSERT_EQ(stamped.size(), drawn.size());
	int differing = 0;
	for (int y = 0; y < stamped.height(); y++)
		for (int x = 0; x < stamped.width(); x++)
			differing += (stamped.pixel(x, y) & 0xffffff) != (drawn.pixel(x, y) & 0xffffff);
	EXPECT_EQ(differing, 0);
}

// Each set's line starts at its own first point: nothing joins the last point
// of one set to the first of the next.
TEST_F(PlotTest, PointToPointLinesStartAtEachSetsFirstPoint)
{
	for (auto rows : {std::vector<Row>{{{1, 1}}, {{2, 2}}}, std::vector<Row>{{{8, 2}}, {{9, 1}}}}) {
		QVRegrData* set = view.sets.AddSet(MakePairs(rows));
		set->SetLineType(ePointToPoint);
		set->SetPlotMark(eMarkNone);
	}
	view.Scale(0, 10, 0, 10);
	QImage image = view.Image();
	// Any pixel of the 3 x 3 around the value's.
	auto drawn = [&](float x, float y) {
		BPoint p = view.At(x, y);
		return CountPixels(image.copy(Pixel(p.x) - 1, Pixel(p.y) - 1, 3, 3), kWhitePixel) < 9;
	};
	EXPECT_TRUE(drawn(1.5f, 1.5f));
	EXPECT_TRUE(drawn(8.5f, 1.5f));
	EXPECT_FALSE(drawn(5, 2));
	EXPECT_FALSE(drawn(4, 1.8f));
}

TEST_F(PlotTest, RegressionAndIdentityLinesFollowTheirFunctions)
{
	QVRegrData* set = view.sets.AddSet(MakePairs({{{1, 3}}, {{2, 5}}, {{3, 7}}, {{4, 9}}}));
	set->SetPlotMark(eMarkNone);
	view.Scale(0, 10, 0, 10);
	auto drawn = [&](const QImage& image, float x, float y) {
		BPoint p = view.At(x, y);
		return CountPixels(image.copy(Pixel(p.x) - 1, Pixel(p.y) - 1, 3, 3), kWhitePixel) < 9;
	};
	QImage regression = view.Image();
	EXPECT_TRUE(drawn(regression, 3, 7));
	EXPECT_FALSE(drawn(regression, 6, 6));
	set->SetLineType(eIdentityLine);
	QImage identity = view.Image();
	EXPECT_TRUE(drawn(identity, 6, 6));
	EXPECT_FALSE(drawn(identity, 3, 7));
}

// Suppressed points count for the axes, deleted ones do not; the captions are
// the first set's field names. A set of many records is read a run of them to
// a thread: the ends lie in different runs.
TEST_F(PlotTest, RescaleFitsTheAxesToThePointsThatShow)
{
	for (int padding : {0, 300000}) {
		SCOPED_TRACE("padding " + std::to_string(padding));
		PlotInWindow plotted;
		std::vector<Row> rows = {{{1, 2}}};
		rows.insert(rows.end(), size_t(padding), Row{{4, 5}});
		rows.push_back({{7, 9}, eDataSuppressed});
		rows.insert(rows.end(), size_t(padding), Row{{4, 5}});
		rows.push_back({{500, 800}, eDataDeleted});
		QVData* data = MakePairs(rows);
		data->FieldType(0)->SetFieldName("Width");
		data->FieldType(1)->SetFieldName("Height");
		plotted.sets.AddSet(data);
		plotted.plot->Rescale();
		EXPECT_LE(plotted.plot->XAxis()->Min(), 1);
		EXPECT_GE(plotted.plot->XAxis()->Max(), 7);
		EXPECT_LT(plotted.plot->XAxis()->Max(), 20);
		EXPECT_LE(plotted.plot->YAxis()->Min(), 2);
		EXPECT_GE(plotted.plot->YAxis()->Max(), 9);
		EXPECT_LT(plotted.plot->YAxis()->Max(), 20);
		EXPECT_STREQ(plotted.plot->GetXLabel(), "Width");
		EXPECT_STREQ(plotted.plot->GetYLabel(), "Height");
		EXPECT_EQ(data->CurrentRec(), nullptr);
	}
}

// Without a set, or with sets but no point that counts, the axes stay.
TEST_F(PlotTest, RescaleWithoutPointsKeepsTheScaling)
{
	view.Scale(-5, 5, 100, 200);
	view.plot->Rescale();
	view.sets.AddSet(MakePairs({{{1, 2}, eDataDeleted}, {{3}}}));
	view.plot->Rescale();
	EXPECT_EQ(view.plot->XAxis()->Min(), -5);
	EXPECT_EQ(view.plot->XAxis()->Max(), 5);
	EXPECT_EQ(view.plot->YAxis()->Min(), 100);
	EXPECT_EQ(view.plot->YAxis()->Max(), 200);
}

// Every record with both values inside the X and the Y range, edges
// included, whatever its status; none outside either range.
TEST_F(PlotTest, AMarkingRequestTakesTheRecordsInBothRanges)
{
	view.sets.AddSet(MakePairs({{{2, 2}},
	                            {{4, 4}},
	                            {{3, 3}, eDataDeleted},
	                            {{3, 5}},
	                            {{5, 3}},
	                            {{3}},
	                            {{3, 3}, eDataSuppressed}}));
	view.sets.AddSet(MakePairs({{{9, 9}}, {{2.5f, 3.5f}}}, "Other"));
	view.Scale(0, 10, 0, 10);
	BPoint from = view.At(2, 4), to = view.At(4, 2);
	std::unique_ptr<BMessage> request(
	    view.plot->MakeMarkingRequest(BRect(from.x, from.y, to.x, to.y)));
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->what, uint32('Mmrk'));
	EXPECT_EQ(RequestedNames(*request), (std::multiset<std::string>{"R0", "R1", "R2", "R6", "R1"}));

	BPoint emptyFrom = view.At(6, 8), emptyTo = view.At(8, 6);
	EXPECT_EQ(view.plot->MakeMarkingRequest(BRect(emptyFrom.x, emptyFrom.y, emptyTo.x, emptyTo.y)),
	          nullptr);
}

// Over an empty part of the plot: a Shift-drag that marks says so, a plain
// one that zooms changes the axes, anything smaller does nothing.
TEST_F(PlotTest, DragsMarkOrZoomOnlyWhenLargeEnough)
{
	view.sets.AddSet(MakePairs({{{90, 90}}, {{95, 95}}}));
	struct Case
	{
		int width, height;
		Qt::KeyboardModifiers keys;
		bool marks, zooms;
	};
	const Case cases[] = {
	    {10, 40, Qt::ShiftModifier, false, false},
	    {11, 11, Qt::ShiftModifier, true, false},
	    {51, 51, Qt::NoModifier, false, true},
	    {50, 200, Qt::NoModifier, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
		view.Scale(0, 100, 0, 100);
		recorder.alerts.clear();
		QPoint from(100, 50);
		view.Drag(from, from + QPoint(c.width, c.height), c.keys);
		bool zoomed = view.plot->XAxis()->Max() - view.plot->XAxis()->Min() < 100;
		EXPECT_EQ(zoomed, c.zooms);
		ASSERT_EQ(recorder.alerts.size(), c.marks ? 1u : 0u);
		if (c.marks) {
			EXPECT_EQ(recorder.alerts[0].text, "No Data Items Were Selected.");
		}
		EXPECT_FALSE(view.plot->IsMarking());
	}
}

// The legend's box: white inside a grey edge of (128, 128, 128).
QRect LegendIn(const QImage& image, QRect area)
{
	constexpr QRgb kEdge = 0xff808080;
	int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
	for (int y = area.top(); y <= area.bottom(); y++) {
		for (int x = area.left(); x <= area.right(); x++) {
			if (image.pixel(x, y) != kEdge)
				continue;
			left = std::min(left, x);
			top = std::min(top, y);
			right = std::max(right, x);
			bottom = std::max(bottom, y);
		}
	}
	return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Two sets drawn in the palette's first two colours and marks, with a
// legend of a row each (the set's mark in its colour) in the corner that
// holds no points: the points fill the other three corners in turn.
TEST(PlotLegendTest, TheLegendNamesEachSetInACornerOffThePoints)
{
	const struct
	{
		std::vector<Row> points;
		bool right, top;
	} cases[] = {
	    {{{{1, 9}}, {{9, 9}}, {{1, 1}}}, true, false},
	    {{{{9, 9}}, {{9, 1}}, {{1, 1}}}, false, true},
	    {{{{1, 9}}, {{1, 1}}, {{9, 1}}}, true, true},
	    {{{{1, 9}}, {{9, 9}}, {{9, 1}}}, false, false},
	};
	for (const auto& c : cases) {
		PlotInWindow view;
		view.sets.AddSet(MakePairs(c.points, "First"));
		view.sets.AddSet(MakePairs({{{5, 5}}}, "Second"));
		view.Scale(0, 10, 0, 10);
		QImage image = view.Image();
		const BRect frame = view.plot->PlotFrame();
		const QRect area(QPoint(int(frame.left), int(frame.top)),
		                 QPoint(int(frame.right), int(frame.bottom)));
		const QRect legend = LegendIn(image, area);
		ASSERT_FALSE(legend.isNull());
		SCOPED_TRACE(std::to_string(legend.left()) + "," + std::to_string(legend.top()));
		EXPECT_EQ(legend.center().x() > area.center().x(), c.right);
		EXPECT_EQ(legend.center().y() < area.center().y(), c.top);
		// A row per set, each with the set's colour in its sample column.
		for (long i = 0; i < 2; i++) {
			const rgb_color color = SetPalette::Color(i);
			const QRgb pixel = qRgb(color.red, color.green, color.blue);
			const int row = legend.height() / 2;
			EXPECT_GT(
			    CountPixels(image.copy(legend.left(), legend.top() + int(i) * row, 28, row), pixel),
			    3)
			    << "set " << i;
			EXPECT_EQ(view.sets.DisplayData(i)->DataColor(), color);
		}
		EXPECT_NE(view.sets.DisplayData(0)->PlotMark(), view.sets.DisplayData(1)->PlotMark());
	}
}

// The corner that covers the least of what was drawn, the first in the
// order top right, top left, bottom right, bottom left on a tie.
TEST(PlotLegendTest, TheCornerCoveringLeastWins)
{
	const BRect area(0, 0, 99, 99);
	const struct
	{
		std::vector<BRect> drawn;
		ELegendCorner corner;
	} cases[] = {
	    {{}, kLegendTopRight},
	    {{BRect(90, 5, 90, 5)}, kLegendTopLeft},
	    {{BRect(90, 5, 90, 5), BRect(5, 5, 5, 5)}, kLegendBottomRight},
	    {{BRect(90, 5, 90, 5), BRect(5, 5, 5, 5), BRect(90, 90, 90, 90)}, kLegendBottomLeft},
	    // A wide bar under three corners' boxes, a point under the fourth.
	    {{BRect(0, 0, 99, 30), BRect(50, 90, 95, 99), BRect(10, 90, 10, 90)}, kLegendBottomLeft},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(LegendCorner(area, 40, 20, c.drawn), c.corner) << c.drawn.size();
		BRect box = LegendBox(area, 40, 20, c.corner);
		EXPECT_EQ(box.Width(), 40);
		EXPECT_TRUE(box.left >= area.left + 4 && box.right <= area.right - 4);
	}
}

} // namespace
