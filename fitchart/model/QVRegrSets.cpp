// The displayed sets of fitchart.
#include "fitchart/model/QVRegrSets.h"

#include <algorithm>

#include "datamodel/QVData.h"
#include "fitchart/model/TableSample.h"
#include "graph/SetPalette.h"
#include "services/clickhouse/MarkedRange.h"

namespace {

// Keeps the displayed sets in order of arrival and passes changes of status, ranges and axes on to
// them. A new set, in memory or in a table, goes through _Add, which gives it its looks and takes
// it into fSets. For a table set the ranges are the lasting record of its marks: a change goes to
// the ranges first, then ApplyTableRanges writes them onto the sample's records, and Recalculate
// makes the figures stale.
bool HasRecordsOf(const QVData& data, EDataStatus status)
{
	switch (status) {
	case eDataMarked:
		return data.HasMarkedData();
	case eDataSuppressed:
		return data.HasSuppressedData();
	case eDataDeleted:
		return data.HasDeletedData();
	default:
		return false;
	}
}

} // namespace

QVRegrData* QVRegrSets::AddSet(QVData* data)
{
	return _Add(std::make_unique<QVRegrData>(data));
}

QVRegrData* QVRegrSets::AddTableSet(const STableSet& table)
{
	return _Add(std::make_unique<QVRegrData>(MakeSampleSet(table, {}), table));
}

QVRegrData* QVRegrSets::_Add(std::unique_ptr<QVRegrData> set)
{
	// The looks follow fAdded, not the number of sets held, so removing a set does not make the
	// next one repeat the looks of a set still shown.
	set->SetDataColor(SetPalette::Color(fAdded));
	set->SetPlotMark(SetPalette::Mark(fAdded));
	fAdded++;
	fSets.push_back(std::move(set));
	return fSets.back().get();
}

QVRegrData* QVRegrSets::DisplayData(long index) const
{
	if (index < 0 || index >= NumSets())
		return nullptr;
	return fSets[size_t(index)].get();
}

QVData* QVRegrSets::DataSet(long index) const
{
	QVRegrData* set = DisplayData(index);
	return set != nullptr ? set->Data() : nullptr;
}

QVRegrData* QVRegrSets::FindSet(int64 key) const
{
	auto found = std::find_if(fSets.begin(), fSets.end(),
	                          [key](const auto& set) { return set->Data()->Key() == key; });
	return found != fSets.end() ? found->get() : nullptr;
}

bool QVRegrSets::HasStatus(EDataStatus status) const
{
	// A table set is asked for its ranges too, since a range may hold rows of the table while no
	// record of the sample lies in it.
	return std::any_of(fSets.begin(), fSets.end(), [status](const auto& set) {
		return HasRecordsOf(*set->Data(), status) ||
		       (set->TableSet() != nullptr && HasRanges(*set->TableSet(), int16(status)));
	});
}

// A table set's figures change only with its ranges: they are not asked
// for again for marks that gave it none.
void QVRegrSets::Recalculate()
{
	for (const auto& set : fSets) {
		if (!set->IsTableSet())
			set->Recalculate();
	}
}

// A table set forgets its ranges of that status: their rows come back to
// the figures over the table exactly as they were.
bool QVRegrSets::ClearStatus(EDataStatus status)
{
	// Asked before the loop, which clears the very records and ranges the answer rests on.
	bool had = HasStatus(status);
	for (const auto& set : fSets) {
		set->Data()->ClearStatus(status);
		STableSet* table = set->TableSet();
		if (table == nullptr) {
			set->Recalculate();
			continue;
		}
		if (DropRanges(int16(status), table)) {
			had = true;
			set->Recalculate();
		}
		// Done even when no range was dropped, because the records' statuses are rebuilt from the
		// ranges that remain. A record that lay in a marked range and a later deleted one is
		// marked again once the deleted range goes.
		ApplyTableRanges(*table, set->Data());
	}
	return had;
}

bool QVRegrSets::TakeMarkedRanges(const BMessage& marks)
{
	bool taken = false;
	for (const auto& set : fSets) {
		STableSet* table = set->TableSet();
		// The leading :: picks the free function; without it the name would find this member,
		// which takes no table.
		if (table == nullptr || !::TakeMarkedRanges(marks, table))
			continue;
		ApplyTableRanges(*table, set->Data());
		set->Recalculate();
		taken = true;
	}
	return taken;
}

void QVRegrSets::SwapAxes()
{
	for (const auto& set : fSets)
		set->SwapAxes();
}

void QVRegrSets::RemoveSet(long index)
{
	if (index < 0 || index >= NumSets())
		return;
	// Later sets move down by one index, and pointers to the removed set or its data dangle from
	// here on.
	fSets.erase(fSets.begin() + index);
}
