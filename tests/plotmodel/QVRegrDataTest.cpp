// fitchart's per-set data: which records the regression counts, and swapping
// the axes.
#include "fitchart/model/QVRegrData.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/RegressionFigures.h"
#include "tests/common/SetBuilder.h"

namespace {

// Checks that a per-set data object built on a QVData keeps its regression in step with the
// records. Each test builds rows, turns them into a set with MakeSet, and reads the figures from
// RegressionData. Changes to a record's status or to the fields show only after Recalculate, while
// construction and SwapAxes bring the figures up to date themselves. The two large tests work out
// the expected figures with a KSLinearRegr of their own, filtering the same records by status and
// finite values.
std::vector<Row> Line(int n)
{
	std::vector<Row> rows;
	for (int i = 0; i < n; i++)
		rows.push_back({{float(i), float(3 * i + 1) + (i % 2 == 0 ? 0.5f : -0.5f)}});
	return rows;
}

TEST(QVRegrDataTest, CalculatesAtOnceWithDefaults)
{
	QVRegrData set(MakeSet(2, Line(8)));
	EXPECT_EQ(set.DataColor(), (rgb_color{0, 0, 0, 0}));
	EXPECT_EQ(set.PlotMark(), eMarkDot);
	EXPECT_EQ(set.LineType(), eRegressionLine);
	// Read with no Recalculate before it, so the constructor must already have done the
	// calculation.
	const KSLinearRegr* regr = set.RegressionData();
	EXPECT_TRUE(regr->ProbabilityValid());
	EXPECT_EQ(regr->PointsIn(), 8);
	// The alternating half steps tilt the line a little: for x from 0 to 7 the slope is 3 - 2/42,
	// about 2.95, hence the wide tolerance.
	EXPECT_NEAR(regr->RegressionSlope(), 3, 0.1);
	EXPECT_EQ(set.PlotFunction(), static_cast<const KMFunctBase*>(regr));

	set.SetDataColor({1, 2, 3, 255});
	set.SetPlotMark(eMarkDiamond);
	set.SetLineType(ePointToPoint);
	EXPECT_EQ(set.DataColor(), (rgb_color{1, 2, 3, 255}));
	EXPECT_EQ(set.PlotMark(), eMarkDiamond);
	EXPECT_EQ(set.LineType(), ePointToPoint);
}

TEST(QVRegrDataTest, StatusDecidesWhatCounts)
{
	std::vector<Row> rows = Line(6);
	// X 0 to 2 become suppressed and 3 to 5 deleted, so both statuses that keep a record out are
	// covered and no record is left.
	for (Row& row : rows)
		row.status = row.values[0] < 3 ? eDataSuppressed : eDataDeleted;
	QVRegrData none(MakeSet(2, rows));
	EXPECT_FALSE(none.RegressionData()->SDValid());
	EXPECT_EQ(none.RegressionData()->PointsIn(), 0);

	QVRegrData set(MakeSet(2, Line(6)));
	QVData* data = set.Data();
	// A marked record still counts, so the total stays at 6 after recalculating.
	data->DataRecord(2)->SetDataStatus(eDataMarked);
	set.Recalculate();
	EXPECT_EQ(set.RegressionData()->PointsIn(), 6);
	data->DataRecord(2)->SetDataStatus(eDataSuppressed);
	EXPECT_EQ(set.RegressionData()->PointsIn(), 6) << "stale until recalculated";
	set.Recalculate();
	EXPECT_EQ(set.RegressionData()->PointsIn(), 5);
}

TEST(QVRegrDataTest, RecordsWithoutBothValuesAreSkipped)
{
	std::vector<Row> rows = Line(6);
	rows.push_back({{100}});         // X only: Y's slot never set
	rows.push_back({{1, INFINITY}}); // no number
	QVRegrData set(MakeSet(2, rows));
	EXPECT_EQ(set.RegressionData()->PointsIn(), 6);

	// Without a Y field nothing counts.
	set.Data()->SetXYZFields(0, -1, -1);
	set.Recalculate();
	EXPECT_EQ(set.RegressionData()->PointsIn(), 0);
}

// A set over several blocks of the record list, with every kind of record that
// is left out, gives what feeding its records one by one gives; so does one
// whose records keep their slots apart from themselves (three fields).
TEST(QVRegrDataTest, LargeSetMatchesPairByPair)
{
	// With three fields Y is read from the last one, which holds a copy of the second value.
	for (short fields : {2, 3}) {
		std::vector<Row> rows;
		for (int i = 0; i < 2600; i++) {
			float x = 500.0f + float(i % 97);
			Row row{{x, 0.5f * x + float(i % 11)}};
			if (fields == 3)
				row.values.push_back(row.values[1]);
			// Marked wins over suppressed, so record 91, a multiple of both 7 and 13, still
			// counts. The deletion below overrides either: record 203 is 7 * 29 and drops out.
			row.status = i % 7 == 0 ? eDataMarked : i % 13 == 0 ? eDataSuppressed : eDataNormal;
			if (i % 29 == 0)
				row.status = eDataDeleted;
			// Cutting the row to one value also removes the copy in the third field, so Y is
			// absent for both field counts.
			if (i % 31 == 0)
				row.values.resize(1); // no Y
			if (i % 37 == 0)
				row.values[0] = NAN;
			rows.push_back(row);
		}
		QVData* data = MakeSet(fields, rows);
		const short yField = fields - 1;
		data->SetXYZFields(0, yField, -1);
		QVRegrData set(data);

		KSLinearRegr reference;
		for (long i = 0; i < data->NumRecords(); i++) {
			const QVDataRec* record = data->DataRecord(i);
			float x, y;
			// The comparison relies on the order of the status values: normal and marked lie at or
			// below eDataMarked, suppressed and deleted above it. Only X needs the finite test,
			// because Y here is either a finite number or not set.
			if (record->DataStatus() <= eDataMarked && record->Value(0, x) &&
			    record->Value(yField, y) && std::isfinite(x))
				reference.AddData(x, y);
		}
		reference.CalcRegression();
		const KSLinearRegr* regr = set.RegressionData();
		EXPECT_EQ(regr->PointsIn(), reference.PointsIn()) << fields;
		// Keeps the comparison from passing on two nearly empty regressions.
		EXPECT_GT(regr->PointsIn(), 2000) << fields;
		// The point counts must match exactly, but these figures may differ by a few units in the
		// last place, since the order of the float sums can differ.
		EXPECT_FLOAT_EQ(regr->MeanX(), reference.MeanX()) << fields;
		EXPECT_FLOAT_EQ(regr->RegressionSlope(), reference.RegressionSlope()) << fields;
		EXPECT_FLOAT_EQ(regr->RegressionIntercept(), reference.RegressionIntercept()) << fields;
		EXPECT_FLOAT_EQ(regr->CorrelRValue(), reference.CorrelRValue()) << fields;
		EXPECT_EQ(data->CurrentRec(), data->DataRecord(data->NumRecords() - 1));
	}
}

TEST(QVRegrDataTest, SwapAxesTwiceGivesBackTheSet)
{
	QVData* data = MakeSet(3, Line(9));
	data->SetXYZFields(0, 1, 2);
	QVRegrData set(data);
	float slope = set.RegressionData()->RegressionSlope();
	float r = set.RegressionData()->CorrelRValue();

	set.SwapAxes();
	EXPECT_EQ(data->XField(), 1);
	EXPECT_EQ(data->YField(), 0);
	EXPECT_EQ(data->ZField(), 2);
	// The slope of Y on X times the slope of X on Y equals r squared, which ties the swapped fit
	// to the first one.
	EXPECT_NEAR(set.RegressionData()->RegressionSlope() * slope, r * r, 1e-5);

	set.SwapAxes();
	EXPECT_EQ(data->XField(), 0);
	EXPECT_EQ(data->YField(), 1);
	EXPECT_EQ(data->ZField(), 2);
	// Exact equality is meant: the second swap gives the same pairs in the same order, so the sums
	// must come out identical.
	EXPECT_EQ(set.RegressionData()->RegressionSlope(), slope);
	EXPECT_EQ(set.RegressionData()->CorrelRValue(), r);
}

// A set large enough to be shared out, with records that do not count: the figures
// are those of the regression given each block's pairs in batches of 256,
// one batch after another.
TEST(QVRegrDataTest, SharedPassGivesTheBatchedFigures)
{
	std::mt19937 random(5);
	std::normal_distribution<float> normal(0, 10);
	std::vector<Row> rows(250000);
	for (size_t i = 0; i < rows.size(); i++) {
		float x = float(i % 1000) * 0.1f;
		rows[i].values = {x, 2 * x + 5 + normal(random)};
		if (i % 11 == 0)
			rows[i].status = eDataMarked;
		if (i % 13 == 0)
			rows[i].status = eDataSuppressed;
		if (i % 17 == 0)
			rows[i].values[1] = NAN;
	}
	// Record 0 was marked, then suppressed, in the loop; this last write makes it the one deleted
	// record of the set.
	rows[0].status = eDataDeleted;
	QVRegrData set(MakeSet(2, rows));

	KSLinearRegr expected;
	const QVData& data = *set.Data();
	for (long first = 0; first < data.NumRecords();) {
		long count;
		QVDataRec* const* run = data.RecordRun(first, &count);
		// Batches start afresh with each run and span 256 records, not 256 counted pairs. Records
		// left out make a batch smaller; they are not made up from the next one.
		for (long start = 0; start < count; start += 256) {
			std::vector<float> xs, ys;
			for (long i = start; i < std::min(count, start + 256); i++) {
				float x, y;
				if (run[i]->DataStatus() <= eDataMarked && run[i]->Value(0, x) &&
				    run[i]->Value(1, y) && std::isfinite(x) && std::isfinite(y)) {
					xs.push_back(x);
					ys.push_back(y);
				}
			}
			expected.AddPairs(xs.data(), ys.data(), int32(xs.size()));
		}
		first += count;
	}
	expected.CalcRegression();
	// The figures are compared exactly, and float sums depend on how the pairs are grouped, so the
	// batch width and order above must agree with the set's own pass.
	EXPECT_EQ(RegressionFigures(*set.RegressionData()), RegressionFigures(expected));
}

} // namespace
