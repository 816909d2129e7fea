// The data sets of a 'QVda' message, the form in which both plotters receive
// sets and keep them in their documents.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/support/BMessage.h"
#include "services/clickhouse/TableSet.h"

enum EUnknownEntry
{
	// Sent by a program: an entry that is not a data set is passed over.
	kSkipUnknown,
	// Read from a document: the sets end at the first entry that is not one.
	kStopAtUnknown,
};

// The sets rebuilt from the entries in order; the caller owns them. What the
// message held that the sets do not, goes into `damage` (when given), a line
// each: an entry that is no data set (and those left out after it), and a
// set that refused records, with how many of how many and the first reason.
// Nothing is added for a message taken whole.
std::vector<std::unique_ptr<QVData>> DataSetsOf(const BMessage& message, EUnknownEntry unknown,
                                                std::vector<std::string>* damage = nullptr);

// The table sets of a 'QVda' (kTableSetField), in order; one that does not
// read is left out with a line in `damage` (when given) saying why.
std::vector<STableSet> TableSetsOf(const BMessage& message,
                                   std::vector<std::string>* damage = nullptr);

// The lines of `damage` joined by `separator`.
std::string DamageText(const std::vector<std::string>& damage, const char* separator);

// A 'QVda' large enough that rebuilding its sets would keep the window from
// answering for a noticeable time: about 200,000 records of one number,
// judged from the flattened size alone. `records` (may be nullptr) is the
// estimate.
bool IsLargeDataSets(const BMessage& message, long* records);

// How a set is drawn, as a document or a sender gives it: each part that is
// missing is left to the palette. The colour is packed by ColorToValue.
struct SSetLook
{
	std::optional<int32> color;
	std::optional<int16> mark;
	std::optional<int16> line;
};

// The looks of a 'QVda', one per kSetLookField item: the nth belongs to the
// nth set DataSetsOf gives. A set past the last look keeps the palette's; an
// item that is no message, or a part of the wrong type, counts as missing.
std::vector<SSetLook> SetLooksOf(const BMessage& message);

// Adds the looks to a 'QVda', one item per set, in the sets' order.
status_t AddSetLooks(const std::vector<SSetLook>& looks, BMessage* message);
