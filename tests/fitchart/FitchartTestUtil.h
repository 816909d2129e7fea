// Helpers of fitchart's tests: the plot over sets of the test's own, and the
// application in process with its main window.
#pragma once

#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "tests/common/SetBuilder.h"

#include "datamodel/DataModel.h"
#include "fitchart/QVRegrFrame.h"
#include "fitchart/QVRegrWindow.h"
#include "fitchart/QVRegression.h"
#include "fitchart/QVZoziRaze.h"
#include "fitchart/model/QVRegrSets.h"
#include "plotwindow/PlotMenus.h"
#include "tests/common/EventLoop.h"
#include "tests/common/GraphWindow.h"
#include "tests/common/PlotAppFixture.h"

// Two float fields, X then Y; record i is named "R<i>".
inline QVData* MakePairs(const std::vector<Row>& rows, const char* name = "Trial")
{
	QVData* data = MakeSet(2, rows, name);
	for (long i = 0; i < data->NumRecords(); i++)
		data->DataRecord(i)->SetRecordName(('R' + std::to_string(i)).c_str());
	return data;
}

// The plot, remembering every point it plots with the mark and colour, one at
// a time or all at once.
class RecordingPlot : public QVZoziRaze
{
public:
	using QVZoziRaze::PlotPoint;
	using QVZoziRaze::QVZoziRaze;
	bool PlotPoint(float x, float y) override
	{
		points.push_back({x, y, PlotMark(), PlotColor()});
		return QVZoziRaze::PlotPoint(x, y);
	}
	void PlotPoints(long count, const PlotPointSource& source) override
	{
		for (long i = 0; i < count; i++) {
			SPlotPoint point;
			if (source(i, &point))
				points.push_back({point.x, point.y, point.mark, point.color});
		}
		QVZoziRaze::PlotPoints(count, source);
	}
	struct SPoint
	{
		float x, y;
		EPlotMark mark;
		rgb_color color;
	};
	std::vector<SPoint> points;
};

class PlotInWindow : public GraphWindow<RecordingPlot, QVRegrSets>
{
public:
	PlotInWindow() : GraphWindow("QVZoziRaze") {}
};

class AppTest : public PlotAppTest<QVRegression, QVRegrWindow>
{
protected:
	const KSLinearRegr* Regression(long set)
	{
		return app->DisplayData(int16(set))->RegressionData();
	}
};
