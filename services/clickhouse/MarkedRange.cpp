// A marked range in a 'Mmrk' and back.
#include "services/clickhouse/MarkedRange.h"

#include <algorithm>

#include "services/broadcast/SuiteProtocol.h"

// Carries marked ranges through a BMessage and applies them to table sets. AddMarkedRange archives
// a set with one range inside; MarkedRanges reads such items back, and TakeMarkedRanges adds those
// of the same table to a set, where DropRanges and HasRanges find them by status.
void AddMarkedRange(const SMarkedRange& marked, BMessage* message)
{
	STableSet set = marked.set;
	STableRange range = marked.range;
	// A range's status is checked as it is read; the message's own wins.
	range.status = eDataMarked;
	// Replaces the set's own ranges: MarkedRanges skips an item that does not hold exactly one.
	set.ranges = {range};
	BMessage item;
	ArchiveTableSet(set, &item);
	message->AddMessage(kMarkRangeField, &item);
}

std::vector<SMarkedRange> MarkedRanges(const BMessage& message)
{
	int16 status = eDataMarked;
	int32 color = 0;
	if (message.FindInt16(kMarkStatusField, &status) != B_OK)
		status = eDataMarked;
	if (message.FindInt32(kMarkColorField, &color) != B_OK)
		color = 0;
	std::vector<SMarkedRange> ranges;
	BMessage item;
	for (int32 i = 0; message.FindMessage(kMarkRangeField, i, &item) == B_OK; i++) {
		SMarkedRange marked;
		std::string whyNot;
		if (!UnarchiveTableSet(item, &marked.set, &whyNot) || marked.set.ranges.size() != 1)
			continue;
		marked.range = marked.set.ranges[0];
		// One status and colour serve every range of the message, in place of the status archived
		// with it.
		marked.range.status = status;
		marked.range.color = color;
		// Only after the range has been copied out.
		marked.set.ranges.clear();
		ranges.push_back(std::move(marked));
	}
	return ranges;
}

bool SameTable(const STableSet& a, const STableSet& b)
{
	// Compared as plain text, so two spellings of one address count as different servers.
	return a.url == b.url && a.table == b.table;
}

bool TakeMarkedRanges(const BMessage& marks, STableSet* set)
{
	bool taken = false;
	for (const SMarkedRange& marked : MarkedRanges(marks)) {
		if (!SameTable(marked.set, *set))
			continue;
		set->ranges.push_back(marked.range);
		taken = true;
	}
	return taken;
}

bool DropRanges(int16 status, STableSet* set)
{
	return std::erase_if(set->ranges,
	                     [status](const STableRange& range) { return range.status == status; }) > 0;
}

bool HasRanges(const STableSet& set, int16 status)
{
	return std::any_of(set.ranges.begin(), set.ranges.end(),
	                   [status](const STableRange& range) { return range.status == status; });
}
