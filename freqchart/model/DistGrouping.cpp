// Recalculating and regrouping the displayed sets.
#include "DistGrouping.h"

#include <algorithm>
#include <cmath>

#include "KGGraphAxis.h"
#include "UGraph_Util.h"

// Refreshes each set's values and merges their ranges, then turns that range into an axis scale, a
// group width and the groups themselves. RegroupSets works on the values the last recalculation
// left, so RecalculateSets has to come first whenever records change.
SDataRange RecalculateSets(QVDistSets& sets)
{
	SDataRange range;
	for (long i = 0; i < sets.NumSets(); i++) {
		QVDistData* set = sets.DataSet(i);
		set->CalcDistribution();
		range.maximum = std::max(range.maximum, set->Max());
		range.minimum = std::min(range.minimum, set->Min());
	}
	return range;
}

SDataRange PlotRange(const SDataRange& data)
{
	if (data.minimum != data.maximum)
		return data;
	float value = data.minimum;
	// If all values are 50, half is 5 and the range is 45 to 55; fabs keeps the ends in order for
	// negative values.
	float half = value != 0 ? std::fabs(value) / 10 : 1.0f;
	return {value - half, value + half};
}

float AutomaticGroupWidth(const QVDistSets& sets, const SDataRange& range)
{
	float width = (range.maximum - range.minimum) / 64;
	long largest = 0;
	// With no sets largest stays 0, all seven passes run and the width ends at 128/64, twice the
	// span.
	for (int trials = 64; largest < 10 && trials > 0; trials /= 2) {
		for (long i = 0; i < sets.NumSets(); i++)
			largest = std::max(largest, sets.DataSet(i)->MaxGroupSize(width));
		width = width * 2;
	}
	return width;
}

SGrouping RegroupSets(QVDistSets& sets, KGGraphAxis* xAxis, const SDataRange& data, float width)
{
	SDataRange range = PlotRange(data);
	if (width == 0)
		width = AutomaticGroupWidth(sets, range);
	UGraph_Util::AutoScale(xAxis, range.minimum, range.maximum);
	SGrouping grouping;
	grouping.width = UGraph_Util::ConvertUp(width);
	sets.SetGroupWidth(grouping.width);
	// Read after AutoScale, so the groups start at the newly scaled minimum.
	float start = xAxis->Min();
	long largest = 0;
	for (long i = 0; i < sets.NumSets(); i++) {
		QVDistData* set = sets.DataSet(i);
		set->CreateGroups(start, grouping.width);
		largest = std::max(largest, set->MaxGroup());
	}
	grouping.largestGroup = int32(UGraph_Util::ConvertUp(float(largest)));
	return grouping;
}
