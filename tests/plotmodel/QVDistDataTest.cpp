// freqchart's per-set data: the usable values, grouping, the trial count of the
// automatic width, and sets with too few records.
#include "freqchart/model/QVDistData.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/FixedGroupWidth.h"
#include "tests/common/ReferenceTables.h"
#include "tests/common/SetBuilder.h"

namespace {

struct GroupShape
{
	float beginning;
	float end;
	long points;
};

struct GroupingCase
{
	const char* what;
	std::vector<float> values;
	float start;
	float width;
	std::vector<GroupShape> groups;
	long largest;
	float mode;
};

std::vector<Row> Rows(const std::vector<float>& values)
{
	std::vector<Row> rows;
	for (float v : values)
		rows.push_back({{v}});
	return rows;
}

TEST(QVDistDataTest, Grouping)
{
	const GroupingCase cases[] = {
	    {"1..5 from 0 by 2", {1, 2, 3, 4, 5}, 0, 2, {{0, 2, 2}, {2, 4, 2}, {4, 6, 1}}, 2, 1},
	    {"empty groups between",
	     {1, 5, 10},
	     0,
	     1,
	     {{0, 1, 1},
	      {1, 2, 0},
	      {2, 3, 0},
	      {3, 4, 0},
	      {4, 5, 1},
	      {5, 6, 0},
	      {6, 7, 0},
	      {7, 8, 0},
	      {8, 9, 0},
	      {9, 10, 1}},
	     1,
	     // (0, 1] is the lowest fullest group; its centre lies below the data.
	     1},
	    {"below the start lands in the first",
	     {3, 11.5f, 12},
	     10,
	     1,
	     {{10, 11, 1}, {11, 12, 2}},
	     2,
	     11.5f},
	};
	for (const GroupingCase& c : cases) {
		QVDistData set(MakeSet(1, Rows(c.values)));
		set.CalcDistribution();
		set.CreateGroups(c.start, c.width);
		ASSERT_EQ(set.NumGroups(), long(c.groups.size())) << c.what;
		for (long i = 0; i < set.NumGroups(); i++) {
			const DistGroup* group = set.GroupInfo(i);
			EXPECT_EQ(group->Beginning(), c.groups[i].beginning) << c.what << ", group " << i;
			EXPECT_EQ(group->End(), c.groups[i].end) << c.what << ", group " << i;
			EXPECT_EQ(group->Points(), c.groups[i].points) << c.what << ", group " << i;
		}
		EXPECT_EQ(set.MaxGroup(), c.largest) << c.what;
		EXPECT_EQ(set.DistributionData()->ModalValue(), c.mode) << c.what;
		EXPECT_EQ(set.GroupInfo(set.NumGroups()), nullptr);
		EXPECT_EQ(set.GroupInfo(-1), nullptr);
	}
}

// Every value lands in exactly one group: the one whose end is the first at or
// above it (the first group also takes what lies below the start).
TEST(QVDistDataTest, GroupsCoverEveryValueOnce)
{
	std::mt19937 random(2);
	std::normal_distribution<float> normal(40, 12);
	std::vector<float> values(5000);
	for (float& v : values)
		v = normal(random);
	QVDistData set(MakeSet(1, Rows(values)));
	set.CalcDistribution();
	set.CreateGroups(20, 1.5f);

	long total = 0;
	for (long g = 0; g < set.NumGroups(); g++)
		total += set.GroupInfo(g)->Points();
	EXPECT_EQ(total, set.DataPoints());
	for (float v : values) {
		long holding = 0;
		for (long g = 0; g < set.NumGroups(); g++) {
			const DistGroup* group = set.GroupInfo(g);
			if (v <= group->End() && (g == 0 || v > set.GroupInfo(g - 1)->End()))
				holding = group->Points() > 0 ? holding + 1 : holding + 100;
		}
		EXPECT_EQ(holding, 1) << v;
	}
	EXPECT_GE(set.GroupInfo(set.NumGroups() - 1)->End(), set.Max());
}

TEST(QVDistDataTest, MaxGroupSizeOfTheWindowsTrials)
{
	const struct
	{
		std::vector<float> values;
		float width;
		long expected;
	} cases[] = {
	    {{1, 2, 3, 4, 5}, 2, 3},
	    {{1, 1.5f, 2.5f, 3.5f}, 1, 2},
	    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, 4},
	    {{4, 4, 4}, 0, 3},
	    // A grid that cannot move holds everything after the value that
	    // would open the next group.
	    {{1, 2, 3, 4}, 0, 2},
	    {{1, 2, 3, 4}, std::nanf(""), 0},
	    {{1e8f, 1.1e8f, 1.2e8f, 1.3e8f}, 1, 2},
	};
	for (const auto& c : cases) {
		QVDistData set(MakeSet(1, Rows(c.values)));
		set.CalcDistribution();
		EXPECT_EQ(set.MaxGroupSize(c.width), c.expected)
		    << c.values.size() << " values, width " << c.width;
	}
	QVDistData empty(MakeSample({1, 2}));
	empty.CalcDistribution();
	EXPECT_EQ(empty.MaxGroupSize(1), 0);
}

// The figure as the window's trials define it, walked value by value.
long WalkedMaxGroupSize(const QVDistData& set, float width)
{
	long count = set.DataPoints();
	float bound = set.Min() + width;
	long current = 0, best = 0;
	for (long i = 0; i < count; i++) {
		float v;
		bool marked;
		set.Value(i, v, marked);
		if (v <= bound) {
			current++;
			continue;
		}
		if (current > best) {
			best = current;
			current = 0;
		}
		while (bound < v) {
			float next = bound + width;
			if (!(next > bound)) {
				bound = INFINITY;
				break;
			}
			bound = next;
		}
	}
	return std::max(current, best);
}

// Searching the sorted values for where each group ends gives the walk's
// figure, over ties, gaps and every kind of width.
TEST(QVDistDataTest, MaxGroupSizeIsTheWalksFigure)
{
	std::mt19937 random(8);
	std::normal_distribution<float> normal(100, 15);
	std::vector<float> values(20000);
	for (size_t i = 0; i < values.size(); i++)
		values[i] = i % 3 == 0 ? std::round(normal(random)) : normal(random);
	values.push_back(1e4f);
	QVDistData set(MakeSet(1, Rows(values)));
	set.CalcDistribution();
	for (float width : {0.0f, -2.0f, 1e-6f, 0.01f, 0.5f, 1.0f, 3.7f, 150.0f, 1e5f, INFINITY,
	                    -INFINITY, std::nanf("")})
		EXPECT_EQ(set.MaxGroupSize(width), WalkedMaxGroupSize(set, width)) << "width " << width;
}

// A set large enough to be shared out, with marks of a few colours: each group holds
// exactly the values between its end and the one before, every colour counted.
TEST(QVDistDataTest, LargeSetGroupsHoldTheirValues)
{
	std::mt19937 random(6);
	std::normal_distribution<float> normal(850, 80);
	std::vector<Row> rows(300000);
	for (size_t i = 0; i < rows.size(); i++) {
		rows[i].values = {normal(random)};
		if (i % 7 == 0) {
			rows[i].status = eDataMarked;
			rows[i].mark = {uint8(i % 3 * 100), 0, 255, 255};
		}
	}
	QVDistData set(MakeSet(1, rows));
	set.CalcDistribution();
	set.CreateGroups(500, 2.5f);
	ASSERT_GT(set.NumGroups(), 100);
	std::vector<float> sorted;
	for (long i = 0; i < set.DataPoints(); i++) {
		float v;
		bool marked;
		set.Value(i, v, marked);
		sorted.push_back(v);
	}
	long before = 0, total = 0;
	for (long g = 0; g < set.NumGroups(); g++) {
		const DistGroup* group = set.GroupInfo(g);
		long upTo =
		    long(std::upper_bound(sorted.begin(), sorted.end(), group->End()) - sorted.begin());
		EXPECT_EQ(group->Points(), upTo - before) << "group " << g;
		long colours = 0;
		for (long c = 0; c < group->NumSets(); c++) {
			long n;
			rgb_color colour;
			group->SetInfo(c, n, colour);
			colours += n;
		}
		EXPECT_EQ(colours, group->Points()) << "group " << g;
		before = upTo;
		total += group->Points();
	}
	EXPECT_EQ(total, set.DataPoints());
}

TEST(QVDistDataTest, OnlyNormalAndMarkedRecordsWithNumbersCount)
{
	const rgb_color blue = {0, 0, 255, 0};
	QVDistData set(MakeSet(1,
	                       {
	                           {{5}, eDataNormal},
	                           {{3}, eDataMarked, blue},
	                           {{9}, eDataSuppressed},
	                           {{1}, eDataDeleted},
	                           {{std::nanf("")}, eDataNormal},
	                           {{INFINITY}, eDataMarked},
	                           // Missing: the slot is not valid and holds 0.
	                           {{}, eDataNormal},
	                           {{}, eDataMarked, blue},
	                           {{7}, eDataNormal},
	                       },
	                       "Counted"));
	set.CalcDistribution();
	ASSERT_EQ(set.DataPoints(), 3);
	EXPECT_STREQ(set.DistributionData()->Title(), "Counted");
	EXPECT_EQ(set.Min(), 3);
	EXPECT_EQ(set.Max(), 7);

	float value;
	bool marked;
	rgb_color color;
	ASSERT_TRUE(set.Value(0, value, marked, color));
	EXPECT_EQ(value, 3);
	EXPECT_TRUE(marked);
	EXPECT_EQ(color, (rgb_color{0, 0, 255, 1}));
	ASSERT_TRUE(set.Value(1, value, marked, color));
	EXPECT_FALSE(marked);
	EXPECT_EQ(color, (rgb_color{216, 216, 216, 0}));
	EXPECT_FALSE(set.Value(3, value, marked));
	EXPECT_EQ(value, 0);
}

// A table's column as records of one field, a missing cell as a slot that
// is not valid.
std::vector<Row> ColumnRows(const char* table, const char* column)
{
	std::vector<Row> rows;
	for (const std::optional<float>& cell : TableColumn(table, column))
		rows.push_back(cell ? Row{{*cell}} : Row{});
	return rows;
}

// airquality's Ozone has 37 missing cells: R counts 116 values from 1 to 168,
// mean 42.12931, median 31.5, and no group holds a missing one.
TEST(QVDistDataTest, MissingValuesTakeNoPart)
{
	QVDistData set(MakeSet(1, ColumnRows("airquality.csv", "Ozone")));
	ASSERT_EQ(set.Data()->NumRecords(), 153);
	set.CalcDistribution();
	const KSDistribution* stats = set.DistributionData();
	EXPECT_EQ(set.DataPoints(), 116);
	EXPECT_EQ(stats->Min(), 1);
	EXPECT_EQ(stats->Max(), 168);
	EXPECT_NEAR(stats->MeanValue(), 42.12931, 1e-4);
	EXPECT_NEAR(stats->StdDeviation(), 32.98788, 1e-4);
	EXPECT_EQ(stats->MedianValue(), 31.5f);
	set.CreateGroups(0, 10);
	long total = 0;
	for (long g = 0; g < set.NumGroups(); g++)
		total += set.GroupInfo(g)->Points();
	EXPECT_EQ(total, 116);
	EXPECT_EQ(set.GroupInfo(0)->Points(), 11) << "(0, 10] holds only the values 1 to 10";
}

// Each boundary is start + k x width, not a running float sum: R's hist(lh)
// by 0.1 from 1.3 has these counts, the four 2.7s in (2.6, 2.7]. The same
// grid laid from further down gives the same counts once it reaches 1.3.
TEST(QVDistDataTest, BoundariesDoNotDrift)
{
	const long rCounts[] = {1, 2, 0, 2, 3, 3, 3, 3, 4, 4, 4, 1, 2, 4, 0, 3, 2, 1, 2, 1, 1, 2};
	const struct
	{
		float start;
		long before;
	} starts[] = {{1.3f, 0}, {1.0f, 3}, {0.0f, 13}};
	for (const auto& from : starts) {
		QVDistData set(MakeSet(1, ColumnRows("lh.csv", "lh")));
		set.CalcDistribution();
		set.CreateGroups(from.start, 0.1f);
		ASSERT_EQ(set.NumGroups(), from.before + long(std::size(rCounts))) << "from " << from.start;
		for (long g = 0; g < long(std::size(rCounts)); g++) {
			const DistGroup* group = set.GroupInfo(from.before + g);
			EXPECT_EQ(group->Points(), rCounts[g])
			    << "from " << from.start << ", (" << group->Beginning() << ", " << group->End()
			    << "]";
		}
		EXPECT_EQ(set.GroupInfo(from.before + 13)->End(), 2.7f) << "from " << from.start;
	}
}

TEST(QVDistDataTest, Percentiles)
{
	QVDistData set(MakeSample({4, 1, 3, 2}));
	set.CalcDistribution();
	const float expected[] = {25, 50, 75, 100};
	for (long i = 0; i < 4; i++) {
		float percent;
		ASSERT_TRUE(set.Percentile(i, percent));
		EXPECT_EQ(percent, expected[i]);
	}
	float percent = 9;
	EXPECT_FALSE(set.Percentile(4, percent));
	EXPECT_EQ(percent, 0);
	EXPECT_FALSE(set.Percentile(-1, percent));
}

TEST(QVDistDataTest, FewerThanThreeUsableRecords)
{
	QVDistData set(MakeSet(1, {{{1}}, {{2}}, {{3}, eDataSuppressed}}));
	set.CalcDistribution();
	EXPECT_EQ(set.DataPoints(), 0);
	EXPECT_FALSE(set.DistributionData()->ValidDistribution());
	EXPECT_EQ(set.Min(), 0);
	EXPECT_EQ(set.Max(), 0);
	float percent;
	EXPECT_FALSE(set.Percentile(0, percent));
	EXPECT_EQ(set.FitFunct(), nullptr);
	set.CreateGroups(0, 1);
	EXPECT_EQ(set.NumGroups(), 0);
	EXPECT_EQ(set.MaxGroup(), 0);
}

// A set that had a distribution and falls below three usable records loses its
// fit at once (it would draw a curve for values no longer shown) and its groups
// at the next regrouping.
TEST(QVDistDataTest, FallingBelowThreeDropsFitAndGroups)
{
	QVDistData set(MakeSample({1, 2, 3, 4, 5}));
	set.CalcDistribution();
	set.CreateGroups(0, 2);
	ASSERT_NE(set.FitFunct(), nullptr);
	ASSERT_EQ(set.NumGroups(), 3);

	QVData* data = set.Data();
	for (long i = 0; i < 3; i++)
		data->DataRecord(i)->SetDataStatus(eDataSuppressed);
	set.CalcDistribution();
	EXPECT_EQ(set.FitFunct(), nullptr);
	EXPECT_FALSE(set.DistributionData()->ValidDistribution());
	set.CreateGroups(0, 2);
	EXPECT_EQ(set.NumGroups(), 0);
	EXPECT_EQ(set.MaxGroup(), 0);
}

TEST(QVDistDataTest, StatisticsAndFitFollowTheValues)
{
	QVDistData set(MakeSample({9, 1, 7, 3, 5}));
	EXPECT_EQ(set.FitFunct(), nullptr);
	set.CalcDistribution();
	const KSDistribution* stats = set.DistributionData();
	ASSERT_TRUE(stats->ValidDistribution());
	EXPECT_FLOAT_EQ(stats->MeanValue(), 5);
	EXPECT_FLOAT_EQ(stats->MedianValue(), 5);
	EXPECT_EQ(stats->Min(), 1);
	ASSERT_NE(set.FitFunct(), nullptr);
	EXPECT_TRUE(set.FitFunct()->Regression().RegressionValid());
	EXPECT_EQ(set.FitFunct()->Regression().PointsIn(), 4);
	set.CreateGroups(0, 4);
	EXPECT_EQ(stats->ModalValue(), 2) << "the lowest of the fullest groups";
	EXPECT_EQ(set.FitFunct()->FitType(), eDistHistogram);
}

// The records as they are now, in a set of their own: what a recalculation
// from nothing sees.
QVData* CopyOfRecords(const QVData& data)
{
	std::vector<Row> rows;
	for (long i = 0; i < data.NumRecords(); i++) {
		const QVDataRec* record = data.DataRecord(i);
		float value = 0;
		Row row;
		if (record->Value(0, value))
			row.values = {value};
		row.status = record->DataStatus();
		row.mark = record->MarkColor();
		rows.push_back(row);
	}
	return MakeSet(1, rows);
}

// Every figure the window and the plot read, entry by entry and group by group.
void ExpectSameFigures(QVDistData& updated, QVDistData& fresh, const char* step)
{
	SCOPED_TRACE(step);
	ASSERT_EQ(updated.DataPoints(), fresh.DataPoints());
	for (long i = 0; i < fresh.DataPoints(); i++) {
		float a, b;
		bool markedA, markedB;
		rgb_color colorA, colorB;
		updated.Value(i, a, markedA, colorA);
		fresh.Value(i, b, markedB, colorB);
		ASSERT_EQ(a, b) << "entry " << i;
		ASSERT_EQ(colorA, colorB) << "entry " << i << " of value " << b;
	}
	const KSDistribution* u = updated.DistributionData();
	const KSDistribution* f = fresh.DistributionData();
	EXPECT_EQ(u->ValidDistribution(), f->ValidDistribution());
	EXPECT_EQ(u->MeanValue(), f->MeanValue());
	EXPECT_EQ(u->StdDeviation(), f->StdDeviation());
	EXPECT_EQ(u->MedianValue(), f->MedianValue());
	updated.CreateGroups(0, 1);
	fresh.CreateGroups(0, 1);
	EXPECT_EQ(u->ModalValue(), f->ModalValue());
	ASSERT_EQ(updated.NumGroups(), fresh.NumGroups());
	for (long g = 0; g < fresh.NumGroups(); g++) {
		const DistGroup* a = updated.GroupInfo(g);
		const DistGroup* b = fresh.GroupInfo(g);
		ASSERT_EQ(a->NumSets(), b->NumSets()) << "group " << g;
		for (long k = 0; k < b->NumSets(); k++) {
			long countA, countB;
			rgb_color colorA, colorB;
			a->SetInfo(k, countA, colorA);
			b->SetInfo(k, countB, colorB);
			EXPECT_EQ(countA, countB) << "group " << g << " colour " << k;
			EXPECT_EQ(colorA, colorB) << "group " << g << " colour " << k;
		}
	}
	ASSERT_NE(updated.FitFunct(), nullptr);
	EXPECT_EQ(updated.FitFunct()->Regression().RegressionSlope(),
	          fresh.FitFunct()->Regression().RegressionSlope());
	EXPECT_EQ(updated.FitFunct()->Regression().RegressionIntercept(),
	          fresh.FitFunct()->Regression().RegressionIntercept());
}

BMessage MarksOf(const QVData& data, const std::vector<long>& positions, EDataStatus status,
                 int32 color)
{
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, int16(status));
	marks.AddInt32(kMarkColorField, color);
	for (long p : positions)
		marks.AddInt64(kRecordKeysField, data.DataRecord(p)->Key());
	return marks;
}

// A recalculation after marks takes out, puts in and recolours only the
// records that changed. The values repeat (each of 40 values about 500
// times, so that an entry must be told from the others of its value by its
// record), some records have no number, and some start marked or suppressed;
// each step's figures are those of a set recalculated from nothing.
TEST(QVDistDataTest, RecalculationAfterMarksEqualsAFreshOne)
{
	constexpr long kRecords = 20000;
	std::vector<Row> rows(kRecords);
	for (long i = 0; i < kRecords; i++) {
		rows[size_t(i)].values = {float((i * 7919) % 40) * 0.25f - 3};
		if (i % 997 == 0)
			rows[size_t(i)].values.clear();
		if (i % 211 == 0)
			rows[size_t(i)].status = eDataMarked;
		if (i % 307 == 0)
			rows[size_t(i)].status = eDataSuppressed;
	}
	QVData* data = MakeSet(1, rows);
	QVDistData set(data);
	set.CalcDistribution();
	EXPECT_EQ(set.LastRecalculation(), QVDistData::kGathered);

	std::mt19937 random(3);
	auto some = [&](long count) {
		std::vector<long> positions;
		std::uniform_int_distribution<long> any(0, kRecords - 1);
		for (long i = 0; i < count; i++)
			positions.push_back(any(random));
		return positions;
	};
	struct Step
	{
		const char* what;
		EDataStatus status;
		int32 color;
		long records;
	};
	const Step steps[] = {
	    {"marked blue", eDataMarked, 0x0000FF00, 600},
	    {"marked red, some again", eDataMarked, int32(0xFF000000), 600},
	    {"suppressed", eDataSuppressed, 0, 900},
	    {"deleted", eDataDeleted, 0, 400},
	    {"marked back", eDataMarked, 0x00FF0000, 700},
	    {"made normal", eDataNormal, 0, 500},
	};
	for (const Step& step : steps) {
		BMessage marks = MarksOf(*data, some(step.records), step.status, step.color);
		data->MarkData(&marks);
		set.CalcDistribution();
		EXPECT_EQ(set.LastRecalculation(), QVDistData::kUpdated) << step.what;
		QVDistData fresh(CopyOfRecords(*data));
		fresh.CalcDistribution();
		ExpectSameFigures(set, fresh, step.what);
	}
	data->ClearStatus(eDataSuppressed);
	set.CalcDistribution();
	EXPECT_EQ(set.LastRecalculation(), QVDistData::kUpdated);
	QVDistData unsuppressed(CopyOfRecords(*data));
	unsuppressed.CalcDistribution();
	ExpectSameFigures(set, unsuppressed, "unsuppressed");

	// Most records at once: gathered again, to the same figures.
	data->ClearStatus(eDataMarked);
	set.CalcDistribution();
	EXPECT_EQ(set.LastRecalculation(), QVDistData::kUpdated);
	for (long i = 0; i < kRecords; i += 2)
		data->DataRecord(i)->SetDataStatus(eDataDeleted);
	set.CalcDistribution();
	EXPECT_EQ(set.LastRecalculation(), QVDistData::kGathered);
	QVDistData halved(CopyOfRecords(*data));
	halved.CalcDistribution();
	ExpectSameFigures(set, halved, "half deleted");
}

// More mark colours than the looks kept can tell apart: the values are
// gathered every time, each with its own colour.
TEST(QVDistDataTest, ManyMarkColoursAreGatheredEveryTime)
{
	std::vector<Row> rows;
	for (int i = 0; i < 600; i++)
		rows.push_back({{float(i % 50)}, eDataMarked, {uint8(i), uint8(i / 256), 7, 255}});
	QVData* data = MakeSet(1, rows);
	QVDistData set(data);
	set.CalcDistribution();
	data->DataRecord(5)->SetDataStatus(eDataSuppressed);
	set.CalcDistribution();
	EXPECT_EQ(set.LastRecalculation(), QVDistData::kGathered);
	QVDistData fresh(CopyOfRecords(*data));
	fresh.CalcDistribution();
	ExpectSameFigures(set, fresh, "600 colours");
}

// A set that falls below three usable records by marks, and comes back.
TEST(QVDistDataTest, UpdatedSetFallsBelowThreeAndComesBack)
{
	QVData* data = MakeSample({4, 2, 2, 8, 6});
	QVDistData set(data);
	set.CalcDistribution();
	for (long i = 0; i < 3; i++)
		data->DataRecord(i)->SetDataStatus(eDataSuppressed);
	set.CalcDistribution();
	EXPECT_EQ(set.DataPoints(), 0);
	EXPECT_FALSE(set.DistributionData()->ValidDistribution());
	data->ClearStatus(eDataSuppressed);
	set.CalcDistribution();
	ASSERT_EQ(set.DataPoints(), 5);
	EXPECT_EQ(set.Min(), 2);
	EXPECT_EQ(set.DistributionData()->MedianValue(), 4);
}

// The number of groups is bounded: a width that would need more than
// kMaxGroups groups, or that is no positive number, is raised to the smallest
// float width whose grid reaches the largest value within the bound.
TEST(QVDistDataTest, GroupCountIsBounded)
{
	const struct
	{
		const char* what;
		std::vector<float> values;
		float start;
		float width;
	} cases[] = {
	    {"tiny width", {0, 1, 1e6f}, 0, 1e-3f},
	    {"width lost in the rounding", {1e8f, 1.5e8f, 2e8f}, 1e8f, 1},
	    {"zero width", {0, 5, 10}, 0, 0},
	    {"negative width", {0, 5, 10}, 0, -2},
	    {"no number", {0, 5, 10}, 0, std::nanf("")},
	    {"infinite", {0, 5, 10}, 0, INFINITY},
	};
	for (const auto& c : cases) {
		QVDistData set(MakeSet(1, Rows(c.values)));
		set.CalcDistribution();
		set.CreateGroups(c.start, c.width);
		ASSERT_GT(set.NumGroups(), 0) << c.what;
		EXPECT_LE(set.NumGroups(), QVDistData::kMaxGroups) << c.what;
		const DistGroup* last = set.GroupInfo(set.NumGroups() - 1);
		EXPECT_GE(last->End(), set.Max()) << c.what;
		long total = 0;
		for (long g = 0; g < set.NumGroups(); g++)
			total += set.GroupInfo(g)->Points();
		EXPECT_EQ(total, 3) << c.what;
	}

	// Widths that fit are used as they are.
	QVDistData fits(MakeSample({0, 1, 100000}));
	fits.CalcDistribution();
	fits.CreateGroups(0, 1);
	EXPECT_EQ(fits.NumGroups(), 100000);
	QVDistData over(MakeSample({0, 1, 100001}));
	over.CalcDistribution();
	over.CreateGroups(0, 1);
	// Raised just enough. Summed in floats, each step above 65,536 rounds to
	// a whole 1, so the width that reaches 100,001 in 100,000 steps is a
	// little above 1.0001; one float less does not reach it.
	EXPECT_EQ(over.NumGroups(), 100000);
	float used = over.GroupInfo(0)->End();
	EXPECT_GT(used, 1.0f);
	EXPECT_LT(used, 1.001f);
	QVDistData tighter(MakeSample({0, 1, 100001}));
	tighter.CalcDistribution();
	tighter.CreateGroups(0, std::nextafter(used, 0.0f));
	EXPECT_EQ(tighter.GroupInfo(0)->End(), used) << "raised to the same width";
}

// Under the bound the bars are drawn with the raised width; the fitted curve
// counts per group of that width too, so both cover as many values: n groups'
// worth of the width actually used, not of the one asked for.
TEST(QVDistDataTest, FittedCurveFollowsARaisedWidth)
{
	// The normal quantiles of mean 50,000 and SD 10,000, from about 22,000 to
	// 80,000: grouped from 0 with width 0.25 they would need 320,000 groups.
	const int n = 200;
	KMProbits probits;
	std::vector<float> values;
	for (int i = 0; i < n; i++) {
		float probit = i + 1 < n ? probits.XformTo(float(i + 1) * 100.0f / n) : 8.0f;
		values.push_back(50000 + 10000 * (probit - 5));
	}
	FixedGroupWidth asked(0.25f);
	QVDistData set(MakeSet(1, Rows(values)));
	set.CalcDistribution();
	set.CreateGroups(0, asked.fWidth);
	float used = set.GroupInfo(0)->End();
	ASSERT_GT(used, 3 * asked.fWidth) << "the bound raised the width";
	EXPECT_EQ(set.GroupWidth(), used);
	double bars = 0;
	for (long g = 0; g < set.NumGroups(); g++)
		bars += set.GroupInfo(g)->Points() * double(used);
	EXPECT_NEAR(bars, n * double(used), 1e-3);

	// A sweep over the whole fitted distribution, mean +- 5 SD.
	QVDistFit* curve = set.FitFunct();
	curve->SetFitType(eDistHistogram);
	const float step = 250;
	double area = 0;
	for (float x = 0; x <= 100000; x += step) {
		float y = curve->CalcYFromX(x);
		if (!curve->MathError())
			area += double(y) * step;
	}
	EXPECT_NEAR(area, bars, 1e-3 * bars);

	set.CreateGroups(0, 100);
	EXPECT_EQ(set.GroupWidth(), 100) << "a width that fits is used as asked";
}

TEST(QVDistDataTest, CompareValues)
{
	SDistData a{1, {}}, b{2, {}};
	EXPECT_EQ(QVDistData::CompareValues(&a, &b), -1);
	EXPECT_EQ(QVDistData::CompareValues(&b, &a), 1);
	EXPECT_EQ(QVDistData::CompareValues(&a, &a), 0);
}

} // namespace
