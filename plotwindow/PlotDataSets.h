// The data sets of a 'QVda' message, the form in which both plotters receive
// sets and keep them in their documents.
#pragma once

#include <memory>
#include <vector>

#include "BMessage.h"
#include "Generation.h"

enum EUnknownEntry
{
	// Sent by a program: an entry that is not a data set is passed over.
	kSkipUnknown,
	// Read from a document: the sets end at the first entry that is not one.
	kStopAtUnknown,
};

// The sets rebuilt from the entries in order; the caller owns them.
std::vector<std::unique_ptr<QVData>> DataSetsOf(const BMessage& message, EUnknownEntry unknown);

// A 'QVda' large enough that rebuilding its sets would keep the window from
// answering for a noticeable time: about 200,000 records of one number,
// judged from the flattened size alone. `records` (may be nullptr) is the
// estimate.
bool IsLargeDataSets(const BMessage& message, long* records);
