// SetPalette: the look each new set of a plot takes by default, so that sets
// tell apart without a choice: the colours of the Okabe–Ito palette, which
// stay distinct for the common forms of colour blindness, each with a mark of
// its own.
#pragma once

#include "graph/EPlotMark.h"
#include "platform/support/GraphicsDefs.h"

class SetPalette
{
public:
	// The look of the set added as the `index`th (from 0) to a plot; past
	// the last the palette starts again.
	static rgb_color Color(long index);
	static EPlotMark Mark(long index);

	static constexpr long kCount = 8;
};
