// Recalculating and regrouping the displayed sets.
#include "freqchart/model/DistGrouping.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "graph/KGGraphAxis.h"
#include "graph/UGraph_Util.h"

SDataRange RecalculateSets(QVDistSets& sets)
{
	SDataRange range;
	for (long i = 0; i < sets.NumSets(); i++) {
		QVDistData* set = sets.DisplayData(i);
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
	float half = value != 0 ? std::fabs(value) / 10 : 1.0f;
	return {value - half, value + half};
}

float AutomaticGroupWidth(const QVDistSets& sets, const SDataRange& range)
{
	float width = (range.maximum - range.minimum) / 64;
	long largest = 0;
	for (int trials = 64; largest < 10 && trials > 0; trials /= 2) {
		for (long i = 0; i < sets.NumSets(); i++)
			largest = std::max(largest, sets.DisplayData(i)->MaxGroupSize(width));
		width = width * 2;
	}
	return width;
}

namespace {

// The groups holding values of all sets together, and the distinct values,
// each counted up to kFewestGroups.
constexpr size_t kFewestGroups = 4;

size_t HeldGroups(const QVDistSets& sets, float start, float width)
{
	std::set<long> held;
	for (long i = 0; i < sets.NumSets() && held.size() < kFewestGroups; i++)
		for (long k : sets.DisplayData(i)->HeldGroups(start, width, kFewestGroups))
			held.insert(k);
	return std::min(held.size(), kFewestGroups);
}

size_t DistinctValues(const QVDistSets& sets)
{
	std::set<float> distinct;
	for (long i = 0; i < sets.NumSets() && distinct.size() < kFewestGroups; i++)
		for (float v : sets.DisplayData(i)->DistinctValues(kFewestGroups))
			distinct.insert(v);
	return std::min(distinct.size(), kFewestGroups);
}

} // namespace

float FewGroupsWidth(const QVDistSets& sets, const SDataRange& data, float start, float width)
{
	const size_t wanted = DistinctValues(sets);
	for (int halvings = 0; halvings < 64 && HeldGroups(sets, start, width) < wanted; halvings++) {
		float next = UGraph_Util::ConvertUp(width / 2);
		// Not below a width whose grid would need more groups than a set may
		// have.
		if (!(next > 0 && next < width) ||
		    !((double(data.maximum) - start) / next <= double(QVDistData::kMaxGroups)))
			break;
		width = next;
	}
	return width;
}

SGrouping RegroupSets(QVDistSets& sets, KGGraphAxis* xAxis, const SDataRange& data, float width)
{
	SDataRange range = PlotRange(data);
	const bool automatic = width == 0;
	if (automatic)
		width = AutomaticGroupWidth(sets, range);
	UGraph_Util::AutoScale(xAxis, range.minimum, range.maximum);
	SGrouping grouping;
	grouping.width = UGraph_Util::ConvertUp(width);
	float start = xAxis->Min();
	if (automatic)
		grouping.width = FewGroupsWidth(sets, data, start, grouping.width);
	sets.SetGroupWidth(grouping.width);
	long largest = 0;
	for (long i = 0; i < sets.NumSets(); i++) {
		QVDistData* set = sets.DisplayData(i);
		set->CreateGroups(start, grouping.width);
		largest = std::max(largest, set->MaxGroup());
	}
	grouping.largestGroup = int32(UGraph_Util::ConvertUp(float(largest)));
	return grouping;
}
