// The window's regrouping of the displayed sets, computed without the window.
#include <set>

#include <gtest/gtest.h>

#include "freqchart/model/DistGrouping.h"
#include "graph/KGGraphAxis.h"
#include "platform/support/BMessage.h"
#include "tests/common/ReferenceTables.h"
#include "tests/common/SetBuilder.h"

namespace {

QVData* Sequence(int from, int to)
{
	std::vector<Row> rows;
	for (int v = from; v <= to; v++)
		rows.push_back({{float(v)}});
	return MakeSet(1, rows);
}

TEST(DistGroupingTest, OneToSixtyFourGroupsByTen)
{
	QVDistSets sets;
	sets.AddSet(Sequence(1, 64));
	SDataRange range = RecalculateSets(sets);
	EXPECT_EQ(range.minimum, 1);
	EXPECT_EQ(range.maximum, 64);
	// The passes try 0.984375 (count 1), 1.96875 (7) and 3.9375 (15) and end
	// doubled once more.
	EXPECT_FLOAT_EQ(AutomaticGroupWidth(sets, range), 7.875f);

	KGGraphAxis axis;
	SGrouping grouping = RegroupSets(sets, &axis, range, 0);
	EXPECT_EQ(grouping.width, 10);
	EXPECT_EQ(sets.GroupWidth(), 10);
	EXPECT_EQ(axis.Min(), 0);
	// Groups from the axis minimum: (0, 10] holds 1..10, the fullest.
	QVDistData* set = sets.DisplayData(0);
	ASSERT_GT(set->NumGroups(), 0);
	EXPECT_EQ(set->GroupInfo(0)->Beginning(), 0);
	EXPECT_EQ(set->MaxGroup(), 10);
	EXPECT_EQ(grouping.largestGroup, 10);
	EXPECT_EQ(set->DistributionData()->ModalValue(), 5);
}

// The groups of a set that hold values.
long HeldGroups(const QVDistData& set)
{
	long held = 0;
	for (long g = 0; g < set.NumGroups(); g++)
		held += set.GroupInfo(g)->Points() > 0;
	return held;
}

// InsectSprays' counts, a set per spray.
std::vector<QVData*> Sprays()
{
	std::vector<std::optional<float>> counts = TableColumn("insectsprays.csv", "count");
	std::vector<std::string> sprays = TableText("insectsprays.csv", "spray");
	std::vector<QVData*> sets;
	for (const char* spray : {"A", "B", "C", "D", "E", "F"}) {
		std::vector<Row> rows;
		for (size_t i = 0; i < counts.size(); i++)
			if (sprays[i] == spray)
				rows.push_back({{*counts[i]}});
		sets.push_back(MakeSet(1, rows, spray));
	}
	return sets;
}

// Where the automatic width leaves fewer than four groups holding values, it
// is halved until four do or each distinct value has its own; the modal value
// lies among the values of the fullest group. 1 … 64 keeps its 10.
TEST(DistGroupingTest, TheAutomaticWidthMakesAtLeastFourBars)
{
	struct Case
	{
		const char* what;
		std::vector<QVData*> sets;
		long held;
		float width;
	};
	std::vector<Case> cases = {
	    // From the axis minimum 1: (1, 2] holds 1 and 2.
	    {"1 to 5", {Sequence(1, 5)}, 4, 1},
	    {"two values", {MakeSample({4, 4, 4, 5})}, 2, 0},
	    {"1 to 64", {Sequence(1, 64)}, 7, 10},
	};
	for (QVData* spray : Sprays())
		cases.push_back({"spray alone", {spray}, 0, 0});
	cases.push_back({"the sprays together", Sprays(), 0, 0});
	for (const Case& c : cases) {
		QVDistSets sets;
		for (QVData* data : c.sets)
			sets.AddSet(data);
		SCOPED_TRACE(std::string(c.what) + " " + sets.DataSet(0)->SetName());
		SDataRange range = RecalculateSets(sets);
		KGGraphAxis axis;
		SGrouping grouping = RegroupSets(sets, &axis, range, 0);
		if (c.width != 0) {
			EXPECT_EQ(grouping.width, c.width);
		}
		std::set<long> held;
		for (long i = 0; i < sets.NumSets(); i++) {
			const QVDistData& set = *sets.DisplayData(i);
			for (long g = 0; g < set.NumGroups(); g++)
				if (set.GroupInfo(g)->Points() > 0)
					held.insert(g);
			if (c.sets.size() == 1 && c.held != 0) {
				EXPECT_EQ(HeldGroups(set), c.held);
			}
			// The mode lies within the fullest group's values.
			float mode = set.DistributionData()->ModalValue();
			EXPECT_GE(mode, set.Min()) << set.Data()->SetName();
			EXPECT_LE(mode, set.Max()) << set.Data()->SetName();
			long fullest = 0;
			while (set.GroupInfo(fullest)->Points() != set.MaxGroup())
				fullest++;
			EXPECT_GT(mode, set.GroupInfo(fullest)->Beginning()) << set.Data()->SetName();
			EXPECT_LE(mode, set.GroupInfo(fullest)->End()) << set.Data()->SetName();
		}
		EXPECT_GE(held.size(), c.held != 0 ? size_t(c.held) : 4u);
	}
}

TEST(DistGroupingTest, AGivenWidthIsRoundedUpAndUsedForEverySet)
{
	QVDistSets sets;
	sets.AddSet(Sequence(1, 20));
	sets.AddSet(Sequence(5, 9));
	SDataRange range = RecalculateSets(sets);
	KGGraphAxis axis;
	EXPECT_EQ(RegroupSets(sets, &axis, range, 2.5f).width, 2.5f);
	SGrouping three = RegroupSets(sets, &axis, range, 3);
	EXPECT_EQ(three.width, 5);
	EXPECT_EQ(sets.DisplayData(1)->GroupInfo(0)->End(), axis.Min() + 5);
	// (5, 10] of the first set holds 6..10; ConvertUp keeps 5.
	EXPECT_EQ(three.largestGroup, 5);
}

// Every value the same: the axis is laid around the value and one group of a
// positive width holds them all.
TEST(DistGroupingTest, EqualValuesStillMakeOneBarOnAReadableAxis)
{
	for (float value : {7.0f, 0.0f, -1e30f}) {
		SCOPED_TRACE(value);
		QVDistSets sets;
		sets.AddSet(MakeSample({value, value, value, value}));
		SDataRange range = RecalculateSets(sets);
		KGGraphAxis axis;
		SGrouping grouping = RegroupSets(sets, &axis, range, 0);
		EXPECT_GT(grouping.width, 0);
		EXPECT_LE(axis.Min(), value);
		EXPECT_GT(axis.Max(), value);
		EXPECT_EQ(sets.DisplayData(0)->MaxGroup(), 4);
	}
}

TEST(DistGroupingTest, WithoutSetsTheRangeStaysReversedAndTheAxisAsItWas)
{
	QVDistSets sets;
	SDataRange range = RecalculateSets(sets);
	EXPECT_EQ(range.minimum, 1e10f);
	EXPECT_EQ(range.maximum, -1e10f);
	KGGraphAxis axis;
	RegroupSets(sets, &axis, range, 0);
	EXPECT_EQ(axis.Min(), 0);
	EXPECT_EQ(axis.Max(), 100);
}

TEST(DistGroupingTest, StatusesAreFoundInAnySet)
{
	QVDistSets sets;
	sets.AddSet(MakeSample({1, 2, 3}));
	QVData* second = sets.AddSet(MakeSample({1, 2}))->Data();
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", eDataSuppressed);
	marks.AddInt32("mkcolor", 0);
	marks.AddInt64("reckeys", second->DataRecord(1)->Key());
	second->MarkData(&marks);
	EXPECT_TRUE(sets.HasStatus(eDataSuppressed));
	EXPECT_FALSE(sets.HasStatus(eDataMarked));
	EXPECT_FALSE(sets.HasStatus(eDataDeleted));
	EXPECT_EQ(sets.DisplayData(2), nullptr);
	EXPECT_EQ(sets.DataSet(-1), nullptr);
}

} // namespace
