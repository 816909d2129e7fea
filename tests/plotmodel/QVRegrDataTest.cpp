// fitchart's per-set data: which records the regression counts, and swapping
// the axes.
#include "QVRegrData.h"

#include <cmath>

#include <gtest/gtest.h>

#include "SetBuilder.h"

namespace {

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
	const KSLinearRegr* regr = set.RegressionData();
	EXPECT_TRUE(regr->ProbabilityValid());
	EXPECT_EQ(regr->PointsIn(), 8);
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
	for (Row& row : rows)
		row.status = row.values[0] < 3 ? eDataSuppressed : eDataDeleted;
	QVRegrData none(MakeSet(2, rows));
	EXPECT_FALSE(none.RegressionData()->SDValid());
	EXPECT_EQ(none.RegressionData()->PointsIn(), 0);

	QVRegrData set(MakeSet(2, Line(6)));
	QVData* data = set.Data();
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
	EXPECT_NEAR(set.RegressionData()->RegressionSlope() * slope, r * r, 1e-5);

	set.SwapAxes();
	EXPECT_EQ(data->XField(), 0);
	EXPECT_EQ(data->YField(), 1);
	EXPECT_EQ(data->ZField(), 2);
	EXPECT_EQ(set.RegressionData()->RegressionSlope(), slope);
	EXPECT_EQ(set.RegressionData()->CorrelRValue(), r);
}

} // namespace
