// QVDistSample: the sorted values of one displayed set as its fitted
// distribution reads them (freqchart's per-set data provides it).
#pragma once

#include "GraphicsDefs.h"
#include "SupportDefs.h"

class QVDistSample
{
public:
	virtual ~QVDistSample() = default;

	virtual long DataPoints() const = 0;
	// The index-th value in ascending order, whether it is marked and its mark
	// colour; false for an index out of range.
	virtual bool Value(long index, float& value, bool& marked, rgb_color& color) const = 0;
	// (index + 1) * 100 / count; false for an index out of range.
	virtual bool Percentile(long index, float& percent) const = 0;
};

// Where the histogram curve learns the group width the plot is drawn with: the
// distribution program's application object, which owns that setting.
class QVGroupWidthSource
{
public:
	virtual ~QVGroupWidthSource() = default;
	virtual float GroupWidth() const = 0;
};
