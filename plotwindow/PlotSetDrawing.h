// PlotSetDrawing: an SVG export groups the drawing of each data set into one
// <g class="set" id="set-N">, when the plot tells where a set's drawing
// begins and ends with one of these around it. Elsewhere they do nothing.
#pragma once

#include "platform/support/SupportDefs.h"

class BView;
class KGStdGraph;
class QByteArray;

class PlotSetDrawing
{
public:
	PlotSetDrawing(BView* plot, int32 index);
	~PlotSetDrawing();
	PlotSetDrawing(const PlotSetDrawing&) = delete;
	PlotSetDrawing& operator=(const PlotSetDrawing&) = delete;

private:
	BView* fPlot;
};

// The SVG document of `plot` drawn as a printed page is, `width` x `height`
// pixels, each set's drawing in its group; false when it could not be drawn.
bool WriteGroupedSVG(KGStdGraph* plot, QByteArray* bytes, int32 width, int32 height);
