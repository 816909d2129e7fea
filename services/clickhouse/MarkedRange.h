// A range a marking drag covered on the plot of a set that lives in a table.
// The selection form of 'Mmrk' carries it to the marker beside the sample's
// records, with the set (so that the marker can count the table's rows in
// it); the marks form carries it back beside the records' keys, and every
// plotter showing that table applies it. Readers that do not know the field
// take the keys alone, as before.
#pragma once

#include <vector>

#include "platform/support/BMessage.h"
#include "services/clickhouse/TableSet.h"

struct SMarkedRange
{
	// The set's ranges are not carried.
	STableSet set;
	// Its status and colour are the message's own.
	STableRange range;
};

void AddMarkedRange(const SMarkedRange& marked, BMessage* message);
// The ranges of `message` that read; those that do not are passed over.
std::vector<SMarkedRange> MarkedRanges(const BMessage& message);
// Whether the two sets are rows of the same table of the same server.
bool SameTable(const STableSet& a, const STableSet& b);

// The ranges of `marks` over the table of `set`, added to its ranges;
// whether there was any.
bool TakeMarkedRanges(const BMessage& marks, STableSet* set);
// The set's ranges of `status` dropped (Unmark, Unsuppress, Undelete): its
// rows are as they were before; whether there was any.
bool DropRanges(int16 status, STableSet* set);
bool HasRanges(const STableSet& set, int16 status);
