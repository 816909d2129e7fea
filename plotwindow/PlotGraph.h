// PlotGraph: the standard graph as both plotters use it: a plain drag larger
// than 50 pixels both ways zooms to the dragged rectangle; a Shift-drag larger
// than 10 both ways collects the records under it, as the plotter decides, and
// launches the marker with them, showing the marking cursor while it lasts.
// A plotter's graph derives from it and draws its own sets.
#pragma once

#include <memory>
#include <vector>

#include "datamodel/Generation.h"
#include "graph/KGStdGraph.h"
#include "platform/app/BCursor.h"
#include "plotwindow/PlotLegend.h"

class BMessage;

class PlotGraph : public KGStdGraph
{
public:
	PlotGraph(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	~PlotGraph() override;

	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;

	// The selection-form 'Mmrk' for the records of every set under
	// `selection` (in the view's coordinates, edges included, whatever their
	// status); nullptr when there is none. The caller owns the message.
	BMessage* MakeMarkingRequest(BRect selection);

	const BCursor* MarkingCursor() const { return fMarkingCursor.get(); }
	bool IsMarking() const { return fMarking; }

	// A drag that marks or zooms is larger than these in both directions.
	static constexpr float kMarkingDrag = 10;
	static constexpr float kZoomDrag = 50;

	// The legend of `entries` in the corner of the plot area where it covers
	// the least of `drawn` (rectangles in the view's coordinates); nothing
	// without entries. Call from Draw, after the sets.
	void DrawLegend(const std::vector<SLegendEntry>& entries, const std::vector<BRect>& drawn);

protected:
	// The values under a selection, its edges included.
	struct SValueRange
	{
		float xMin, xMax, yMin, yMax;
	};
	// The set of the plot at `index`; nullptr past the last.
	virtual QVData* MarkingSet(long index) const = 0;
	// Whether the set's current record lies in the range.
	virtual bool Selects(const QVData* data, const SValueRange& range) const = 0;
	// For sets that live in a table, beside their sample's records: the
	// range itself, as the plotter adds it to the request; whether it added
	// any.
	virtual bool AddMarkingRanges(const SValueRange&, BMessage*) const { return false; }

private:
	void _Mark();

	std::unique_ptr<BCursor> fMarkingCursor;
	bool fMarking = false;
};
