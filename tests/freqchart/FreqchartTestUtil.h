// Helpers of freqchart's tests: small sets as the plot shows them, and the plot
// in a window of its own.
#pragma once

#include <memory>
#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "tests/common/SetBuilder.h"

#include "freqchart/QVRuvaZoze.h"
#include "freqchart/model/DistGrouping.h"
#include "tests/common/GraphWindow.h"

// One float field; record i is named "R<i>".
inline QVData* MakeNamedSet(const std::vector<Row>& rows, const char* name = "Trial")
{
	QVData* data = MakeSet(1, rows, name);
	for (long i = 0; i < data->NumRecords(); i++)
		data->DataRecord(i)->SetRecordName(('R' + std::to_string(i)).c_str());
	return data;
}

// The plot, remembering every pen move inside the axes.
class RecordingPlot : public QVRuvaZoze
{
public:
	using QVRuvaZoze::QVRuvaZoze;
	bool PlotTo(float x, float y) override
	{
		bool inside = QVRuvaZoze::PlotTo(x, y);
		if (inside)
			moves.push_back({x, y, HighColor()});
		return inside;
	}
	struct SMove
	{
		float x, y;
		rgb_color color;
	};
	std::vector<SMove> moves;
};

// The plot filling a window of 500 x 400, over sets the test fills.
class PlotInWindow : public GraphWindow<RecordingPlot, QVDistSets>
{
public:
	PlotInWindow() : GraphWindow("QVRuvaZoze") {}

	// Recalculates and groups every set from `start` with `width`, and
	// scales the axes to the given spans.
	void Group(float start, float width, float xMin, float xMax, float yMax)
	{
		for (long i = 0; i < sets.NumSets(); i++) {
			sets.DisplayData(i)->CalcDistribution();
			sets.DisplayData(i)->CreateGroups(start, width);
		}
		Scale(xMin, xMax, 0, yMax);
	}
};
