// A histogram group and its colour counts.
#include "freqchart/model/DistGroup.h"

#include <algorithm>

#include "services/AppServices.h"

namespace {

int32 Packed(rgb_color color)
{
	return int32(uint32(ColorToValue(color)));
}

const rgb_color kUnmarked = {216, 216, 216, 0};

} // namespace

DistGroup::DistGroup(float beginning, float end) : fBeginning(beginning), fEnd(end), fPoints(0)
{
}

// Adds to the colour's own entry where there is one, so fPoints stays the sum of the entries'
// counts. A colour not met before goes to the end, which leaves the entries unsorted until
// SortColors is called.
void DistGroup::AddMarked(rgb_color color, int32 count)
{
	fPoints += count;
	for (SColorCount& entry : fColors) {
		if (entry.color == color) {
			entry.count += count;
			return;
		}
	}
	fColors.push_back({count, color});
}

int DistGroup::Compare(const SColorCount* a, const SColorCount* b)
{
	int32 first = Packed(a->color);
	int32 second = Packed(b->color);
	// Compared, not subtracted: the difference of two int32 values can overflow and turn the order
	// round.
	if (first > second)
		return 1;
	return first < second ? -1 : 0;
}

void DistGroup::SortColors()
{
	std::stable_sort(
	    fColors.begin(), fColors.end(),
	    [](const SColorCount& a, const SColorCount& b) { return Compare(&a, &b) < 0; });
}

bool DistGroup::SetInfo(long index, long& count, rgb_color& color) const
{
	if (index < 0 || index >= NumSets()) {
		count = 0;
		color = kUnmarked;
		return false;
	}
	count = fColors[index].count;
	color = fColors[index].color;
	return true;
}
