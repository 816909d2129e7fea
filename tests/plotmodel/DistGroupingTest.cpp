// The window's regrouping of the displayed sets, computed without the window.
#include <gtest/gtest.h>

#include "DistGrouping.h"
#include "BMessage.h"
#include "KGGraphAxis.h"
#include "SetBuilder.h"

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
	QVDistData* set = sets.DataSet(0);
	ASSERT_GT(set->NumGroups(), 0);
	EXPECT_EQ(set->GroupInfo(0)->Beginning(), 0);
	EXPECT_EQ(set->MaxGroup(), 10);
	EXPECT_EQ(grouping.largestGroup, 10);
	EXPECT_EQ(set->DistributionData()->ModalValue(), 5);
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
	EXPECT_EQ(sets.DataSet(1)->GroupInfo(0)->End(), axis.Min() + 5);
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
		EXPECT_EQ(sets.DataSet(0)->MaxGroup(), 4);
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
	EXPECT_EQ(sets.DataSet(2), nullptr);
	EXPECT_EQ(sets.Data(-1), nullptr);
}

} // namespace
