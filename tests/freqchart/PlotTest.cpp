// freqchart's plot: the three plot types as drawn, and what drags do.
#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "datamodel/QVDataItem.h"
#include "stats/KMProbits.h"
#include "tests/common/Recorders.h"
#include "tests/freqchart/FreqchartTestUtil.h"

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 0};

bool Reddish(QRgb p)
{
	return qRed(p) > qBlue(p) + 60 && qRed(p) > qGreen(p) + 60;
}
bool Bluish(QRgb p)
{
	return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60;
}

// Which of the predicates the pixels of column x between rows top and bottom
// (inclusive) meet at least once.
bool Any(const QImage& image, int x, int top, int bottom, bool (*test)(QRgb))
{
	for (int y = top; y <= bottom; y++)
		if (test(image.pixel(x, y)))
			return true;
	return false;
}

class PlotTest : public ::testing::Test
{
protected:
	PlotInWindow view;
	AlertRecorder recorder;
	std::vector<alert_record>& alerts = recorder.alerts;
};

// Three unmarked values and two marked blue in one group: a bar in the set's
// colour from 0 to 3, a blue segment from 3 to 5 on it, outlined 0 to 5.
TEST_F(PlotTest, AGroupStacksItsMarkedValuesOnTop)
{
	QVDistData* set = view.sets.AddSet(MakeSet(1, {{{1.5f}},
	                                               {{1.5f}},
	                                               {{1.5f}},
	                                               {{1.5f}, eDataMarked, kBlue},
	                                               {{1.5f}, eDataMarked, kBlue}}));
	set->SetDataColor(kRed);
	view.Group(0, 1, 0, 4, 10);
	QImage image = view.Image();

	int x = Pixel(view.At(1.5f, 0).x);
	int zero = Pixel(view.At(1.5f, 0).y), three = Pixel(view.At(1.5f, 3).y),
	    five = Pixel(view.At(1.5f, 5).y);
	EXPECT_TRUE(Any(image, x, three + 1, zero - 1, Reddish));
	EXPECT_FALSE(Any(image, x, three + 1, zero - 1, Bluish));
	EXPECT_TRUE(Any(image, x, five + 1, three - 1, Bluish));
	EXPECT_FALSE(Any(image, x, five + 1, three - 1, Reddish));
	// The outline's top edge in the set's colour at 5, nothing above it.
	EXPECT_TRUE(Reddish(image.pixel(x, five)));
	EXPECT_FALSE(Any(image, x, five - 20, five - 1, Reddish));
	EXPECT_FALSE(Any(image, x, five - 20, five - 1, Bluish));
	// The bar spans exactly its group (1, 2]: outline columns at 1 and 2.
	int left = Pixel(view.At(1, 0).x), right = Pixel(view.At(2, 0).x);
	int y = (three + zero) / 2;
	EXPECT_TRUE(Reddish(image.pixel(left, y)));
	EXPECT_TRUE(Reddish(image.pixel(right, y)));
	EXPECT_FALSE(Reddish(image.pixel(left - 2, y)));
	EXPECT_FALSE(Reddish(image.pixel(right + 2, y)));
}

TEST_F(PlotTest, ABarTallerThanTheAxisStopsAtItsTop)
{
	std::vector<Row> rows(12, Row{{1.5f}});
	view.sets.AddSet(MakeSet(1, rows))->SetDataColor(kRed);
	view.Group(0, 1, 0, 4, 10);
	QImage image = view.Image();
	int x = Pixel(view.At(1.5f, 0).x), top = Pixel(view.At(1.5f, 10).y);
	EXPECT_TRUE(Reddish(image.pixel(x, top)));
	EXPECT_FALSE(Any(image, x, 0, top - 1, Reddish));
}

TEST_F(PlotTest, PercentileAndProbitPlotsPlaceEveryValue)
{
	QVDistData* set =
	    view.sets.AddSet(MakeSet(1, {{{10}}, {{20}}, {{30}, eDataMarked, kBlue}, {{40}}}));
	set->SetDataColor(kRed);
	set->CalcDistribution();

	view.sets.SetDistType(eDistPercentile);
	view.Scale(0, 50, 0, 100);
	view.Image();
	ASSERT_EQ(view.plot->moves.size(), 4u);
	const float percent[] = {25, 50, 75, 100};
	for (size_t i = 0; i < 4; i++) {
		EXPECT_EQ(view.plot->moves[i].x, 10.0f * float(i + 1));
		EXPECT_EQ(view.plot->moves[i].y, percent[i]);
	}
	// The segment to the marked value is drawn in its mark colour.
	EXPECT_EQ(view.plot->moves[2].color.blue, 255);
	EXPECT_EQ(view.plot->moves[1].color.red, 255);

	// On the standard-deviation scale the value at 100 % has no place.
	view.plot->moves.clear();
	view.sets.SetDistType(eDistProbit);
	view.Scale(0, 50, -4, 4);
	view.Image();
	ASSERT_EQ(view.plot->moves.size(), 3u);
	EXPECT_NEAR(view.plot->moves[0].y, -0.674f, 0.01f);
	EXPECT_NEAR(view.plot->moves[1].y, 0, 0.01f);
	EXPECT_NEAR(view.plot->moves[2].y, 0.674f, 0.01f);
}

// Over many values, found on several threads in runs: the pen moves to every
// value but an unmarked one on the pixel of the value before it, as a walk
// value by value finds them, at the runs' ends and around marked values too.
TEST_F(PlotTest, ACurveOfManyValuesMovesThePenAsAWalkValueByValue)
{
	std::mt19937 random(3);
	std::normal_distribution<float> value(50, 12);
	std::vector<Row> rows;
	for (int i = 0; i < 300000; i++)
		rows.push_back({{value(random)}, i % 97 == 0 ? eDataMarked : eDataNormal, kBlue});
	QVDistData* set = view.sets.AddSet(MakeSet(1, rows));
	set->CalcDistribution();
	for (EDistType type : {eDistPercentile, eDistProbit}) {
		SCOPED_TRACE(type == eDistProbit ? "probit" : "percentile");
		view.sets.SetDistType(type);
		if (type == eDistProbit)
			view.Scale(0, 100, -5, 5);
		else
			view.Scale(0, 100, 0, 100);
		view.plot->moves.clear();
		view.Image();
		std::vector<std::pair<float, float>> expected;
		long lastX = LONG_MIN, lastY = LONG_MIN;
		for (long i = 0; i < set->DataPoints(); i++) {
			float x, y;
			bool marked;
			rgb_color mark;
			set->Value(i, x, marked, mark);
			set->Percentile(i, y);
			if (type == eDistProbit && !KMProbits::Probit(y, y))
				continue;
			if (type == eDistProbit)
				y -= 5;
			float px, py;
			bool inside = view.plot->PosnX(x, px) && view.plot->PosnY(y, py);
			if (!marked && inside) {
				if (std::lround(px) == lastX && std::lround(py) == lastY)
					continue;
				lastX = std::lround(px);
				lastY = std::lround(py);
			} else {
				lastX = lastY = LONG_MIN;
			}
			if (inside)
				expected.push_back({x, y});
		}
		ASSERT_EQ(view.plot->moves.size(), expected.size());
		EXPECT_LT(expected.size(), rows.size() / 4);
		for (size_t i = 0; i < expected.size(); i++) {
			ASSERT_EQ(view.plot->moves[i].x, expected[i].first) << i;
			ASSERT_EQ(view.plot->moves[i].y, expected[i].second) << i;
		}
	}
}

TEST_F(PlotTest, TheFittedCurveIsDrawnOnlyWhenFittingIsOn)
{
	std::vector<Row> rows;
	for (int i = 0; i < 200; i++)
		rows.push_back({{float(50 + (i % 20) - (i % 7))}});
	view.sets.AddSet(MakeSet(1, rows))->SetDataColor(kRed);
	view.sets.SetDistType(eDistPercentile);
	view.sets.DisplayData(0)->CalcDistribution();
	view.Scale(0, 100, 0, 100);
	view.Image();
	size_t plain = view.plot->moves.size();
	view.plot->moves.clear();
	view.sets.SetFitFlag(true);
	view.Image();
	EXPECT_GT(view.plot->moves.size(), plain + 50);
}

// Records in the X range under a marking rectangle, whatever their status,
// the edges included; a range over no record sends nothing.
TEST_F(PlotTest, AMarkingRequestListsEveryRecordInTheRange)
{
	view.sets.AddSet(
	    MakeNamedSet({{{1}}, {{2}, eDataSuppressed}, {{3}, eDataDeleted}, {{4}}, {{5}}}));
	view.sets.AddSet(MakeNamedSet({{{2}}, {{6}}, {{3}}}, "Other"));
	view.Scale(0, 10, 0, 10);
	BPoint from = view.At(2, 8), to = view.At(4, 2);
	std::unique_ptr<BMessage> request(
	    view.plot->MakeMarkingRequest(BRect(from.x, from.y, to.x, to.y)));
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->what, uint32('Mmrk'));
	// First set: R1 (2, suppressed), R2 (3, deleted), R3 (4); second: R0 (2), R2 (3).
	EXPECT_EQ(RequestedNames(*request), (std::multiset<std::string>{"R1", "R2", "R3", "R0", "R2"}));

	BPoint emptyFrom = view.At(7, 8), emptyTo = view.At(9, 2);
	EXPECT_EQ(view.plot->MakeMarkingRequest(BRect(emptyFrom.x, emptyFrom.y, emptyTo.x, emptyTo.y)),
	          nullptr);
}

TEST_F(PlotTest, DragsZoomOnlyWhenLargeAndNeverWithShift)
{
	view.sets.AddSet(MakeSample({1, 2, 3, 4, 5}));
	struct Case
	{
		int width, height;
		Qt::KeyboardModifiers keys;
		bool zooms;
	};
	const Case cases[] = {
	    {8, 40, Qt::ShiftModifier, false},
	    {60, 30, Qt::NoModifier, false},
	    {60, 60, Qt::NoModifier, true},
	    {60, 60, Qt::ShiftModifier, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
		view.Scale(0, 100, 0, 100);
		alerts.clear();
		QPoint from(200, 150);
		view.Drag(from, from + QPoint(c.width, c.height), c.keys);
		bool zoomed = view.plot->XAxis()->Max() - view.plot->XAxis()->Min() < 100;
		EXPECT_EQ(zoomed, c.zooms);
		EXPECT_FALSE(view.plot->IsMarking());
	}
	// The large Shift-drag over no value showed the marking alert and
	// nothing else did.
	ASSERT_EQ(alerts.size(), 1u);
	EXPECT_EQ(alerts[0].title, "");
	EXPECT_EQ(alerts[0].text, "No Data Items Were Selected.");
	EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
}

TEST_F(PlotTest, TheMarkingCursorIsACrossWithAWhiteBorder)
{
	const BCursor* cursor = view.plot->MarkingCursor();
	EXPECT_EQ(cursor->HotSpotRow(), 7);
	EXPECT_EQ(cursor->HotSpotColumn(), 7);
	for (int row = 0; row < 16; row++) {
		for (int column = 0; column < 16; column++) {
			bool line = (column == 7 && row <= 14) || (row == 7 && column <= 14);
			bool border =
			    (column >= 6 && column <= 8 && row <= 14) || (row >= 6 && row <= 8 && column <= 14);
			EXPECT_EQ(cursor->IsBlack(column, row), line) << column << ", " << row;
			EXPECT_EQ(cursor->IsDrawn(column, row), border) << column << ", " << row;
		}
	}
}

} // namespace
