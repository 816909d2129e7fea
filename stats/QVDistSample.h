// QVDistSample: the sorted values of one displayed set as its fitted
// distribution reads them. freqchart's per-set data is one; it points the sample
// at its values whenever it rebuilds them.
#pragma once

#include "stats/KSDistribution.h"

class QVDistSample
{
public:
	long DataPoints() const { return fCount; }

	// (index + 1) * 100 / count; 0 and false out of range.
	bool Percentile(long index, float& percent) const
	{
		if (index < 0 || index >= fCount) {
			percent = 0;
			return false;
		}
		percent = float(index + 1) * 100.0f / float(fCount);
		return true;
	}

	// The index-th value in ascending order, whether it is marked and its mark
	// colour; 0, false and unmarked grey out of range.
	bool Value(long index, float& value, bool& marked, rgb_color& color) const
	{
		if (index < 0 || index >= fCount) {
			value = 0;
			marked = false;
			color = {216, 216, 216, 0};
			return false;
		}
		value = fEntries[index].value;
		color = fEntries[index].color;
		marked = color.alpha != 0;
		return true;
	}

	// The width the owner's histogram groups were last built with, which may
	// be above the width asked for; 0 while it has no groups.
	float GroupWidth() const { return fGroupWidth; }

protected:
	QVDistSample() = default;
	~QVDistSample() = default;

	void SetGroupWidth(float width) { fGroupWidth = width; }

	// The entries stay the owner's; they must outlive every use of the sample.
	void SetSample(const SDistData* entries, long count)
	{
		fEntries = entries;
		fCount = entries != nullptr && count > 0 ? count : 0;
	}

private:
	const SDistData* fEntries = nullptr;
	long fCount = 0;
	float fGroupWidth = 0;
};

// Where the histogram curve learns the group width the plot is drawn with: the
// distribution program's application object, which owns that setting. A set
// that has built its groups overrides it with the width it actually used.
class QVGroupWidthSource
{
public:
	virtual ~QVGroupWidthSource() = default;
	virtual float GroupWidth() const = 0;
};
