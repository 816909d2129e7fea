// DistGroup: one histogram group, the half-open interval (beginning, end], with
// a count per distinct colour among its values so that marked values can be
// drawn in their colours.
#pragma once

#include <vector>

#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

struct SColorCount
{
	int32 count;
	rgb_color color;
};

class DistGroup
{
public:
	DistGroup(float beginning, float end);
	virtual ~DistGroup() = default;

	// One more value of this colour. Colours are the same when they pack to
	// the same number, alpha included: an unmarked grey never shares an entry
	// with a marked one.
	void AddMarked(rgb_color color) { AddMarked(color, 1); }
	// `count` more values of this colour at once.
	void AddMarked(rgb_color color, int32 count);
	// Orders the entries by their packed colour read as a signed number.
	void SortColors();
	static int Compare(const SColorCount* a, const SColorCount* b);

	// Entry `index`'s count and colour; count 0 and unmarked grey when out of
	// range.
	bool SetInfo(long index, long& count, rgb_color& color) const;

	long Points() const { return fPoints; }
	long NumSets() const { return long(fColors.size()); }
	float Beginning() const { return fBeginning; }
	float End() const { return fEnd; }

private:
	float fBeginning;
	float fEnd;
	int32 fPoints;
	std::vector<SColorCount> fColors;
};
