// QVZoziRaze: fitchart's plot. A standard graph that draws every displayed
// set's points by their status (normal in the set's colour and mark, marked in
// the record's mark colour, suppressed as wide outlined squares, deleted not at all)
// with the set's line: its regression, the identity or point to point. It
// scales its axes to the data only when asked (Rescale).
#pragma once

#include "plotwindow/PlotGraph.h"

class QVRegrData;
class QVRegrSets;

class QVZoziRaze : public PlotGraph
{
public:
	// Reads `sets` whenever it draws, scales or marks; they are not owned.
	QVZoziRaze(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	           const QVRegrSets* sets);

	void Draw(BRect updateRect) override;

	// Both axes fitted to the normal, marked and suppressed points of every
	// set and captioned with the first set's field names; redrawn. Without a
	// set, or without a single such point, the axes stay as they are.
	void Rescale();

protected:
	QVData* MarkingSet(long index) const override;
	// Its X value in the X range and its Y value in the Y range.
	bool Selects(const QVData* data, const SValueRange& range) const override;
	// A rectangle of the X and Y columns for every set that lives in a table.
	bool AddMarkingRanges(const SValueRange& range, BMessage* request) const override;

private:
	void _DrawSet(QVRegrData* set);
	void _DrawLegend();
	void _DrawPoints(QVRegrData* set);
	void _DrawJoinedPoints(QVRegrData* set);

	const QVRegrSets* fSets;
};
