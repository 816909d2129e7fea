// QVRuvaZoze: freqchart's plot. A standard graph that draws every displayed
// set as the sets' settings say (stacked histogram bars, the cumulative
// percentile curve or the standard-deviation plot, each with its fitted normal
// curve when fitting is on), zooms to a plain drag and sends the records under
// a Shift-drag to the marker.
#pragma once

#include <functional>
#include <vector>

#include "plotwindow/PlotGraph.h"
#include "stats/EDistType.h"

class BMessage;
class DistGroup;
class QVDistData;
class QVDistSets;

class QVRuvaZoze : public PlotGraph
{
public:
	// Reads `sets` whenever it draws or marks; they are not owned.
	QVRuvaZoze(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	           const QVDistSets* sets);
	~QVRuvaZoze() override;

	void Draw(BRect updateRect) override;

	void DrawDistribution();
	void DrawPercentile();
	void DrawProbit();

	// The selection-form 'Mmrk' for the records of every set whose X value lies
	// in the X range under `selection` (edges included, whatever their
	// status); nullptr when there is none. The caller owns the message.

protected:
	QVData* MarkingSet(long index) const override;
	// Its X value in the X range.
	bool Selects(const QVData* data, const SValueRange& range) const override;

private:
	void _DrawBars(const QVDistData* set);
	void _DrawLegend();
	// Each bar of the set as _DrawBars draws it, in the view's coordinates.
	void _BarRects(const QVDistData* set, std::vector<BRect>* drawn);
	void _ForEachBar(
	    const QVDistData* set,
	    const std::function<void(const DistGroup*, float left, float right, float zero)>& visit);
	enum ECurveY
	{
		kCurvePercentile,
		kCurveProbit
	};
	void _DrawCurve(ECurveY form);
	std::vector<uint64> _CurveMoves(const QVDistData* set, bool probit);
	void _DrawTableCurve(const QVDistData* set, int32 index, bool probit);
	void _DrawFit(const QVDistData* set, EDistType type);
	const QVDistSets* fSets;
};
