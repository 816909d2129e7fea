// PlotLegend: the key to a plot's sets, a box in a corner of the plot area
// with a row per set (its mark or a patch of its colour, its line, its
// name). It goes in the corner where it covers the least of what the plot
// drew, so that it hides as little of the data as it can.
#pragma once

#include <string>
#include <vector>

#include "graph/EPlotMark.h"
#include "platform/support/BRect.h"
#include "platform/support/GraphicsDefs.h"

struct SLegendEntry
{
	std::string name;
	rgb_color color;
	EPlotMark mark;
	// Whether the set is drawn with a line.
	bool line;
	// A patch of the colour in place of the mark, for a set drawn as bars.
	bool patch = false;
};

// The corners in the order they are tried, the first of those that cover the
// least winning.
enum ELegendCorner
{
	kLegendTopRight,
	kLegendTopLeft,
	kLegendBottomRight,
	kLegendBottomLeft,
};

// A box of `width` × `height` in that corner of `area`, 4 pixels in from
// its edges.
BRect LegendBox(BRect area, float width, float height, ELegendCorner corner);

// The corner where a box of that size covers the least of `drawn` (the
// area of each rectangle under it, summed).
ELegendCorner LegendCorner(BRect area, float width, float height, const std::vector<BRect>& drawn);
