// The message that hands a table's sets to the plotters, as qvimport --send
// and the Python module send them: the sets themselves, or the name of a
// version-2 data file holding them when they are too large for a message or
// larger than the sender wants one (ChooseSetsTransfer decides).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "platform/support/BMessage.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableText.h"

// `sets` are the table's sets as BuildDataSets made them of `plan`. The
// message is their 'QVda' when it is at most `referenceSize` bytes and a
// message between programs holds it; else a refs message naming a new data
// file of them in the user's cache folder, which this process holds while it
// runs. `firstKey` gets the key the plotters will show for the first record
// (the records' keys follow one another in the table's order). B_OK; else
// `whyNot` says why nothing can be sent.
status_t MakeSetsMessage(const std::vector<std::unique_ptr<QVData>>& sets, const STable& table,
                         const SImportPlan& plan, uint64 referenceSize, BMessage* message,
                         int64* firstKey, std::string* whyNot);

// What MakeTableMessage hands over: the message, and, when it holds the sets
// themselves, those sets, to be kept until it is sent (freeing many records
// takes a while, better spent while the plotters read them).
struct SSetsToSend
{
	BMessage message;
	std::vector<std::unique_ptr<QVData>> sets;
	int64 firstKey = 0;
	// When the sets go by reference, the descriptor this process holds their
	// file by, else -1: see WriteCachedSets.
	int heldFile = -1;
	// On the set, field and record names shortened.
	std::vector<std::string> notes;
};

// The message of the table's sets as MakeSetsMessage makes it, with the sets
// built only when they go inline: sets that go by reference are written to
// their file straight from the table's rows.
status_t MakeTableMessage(const STable& table, const SImportPlan& plan, uint64 referenceSize,
                          SSetsToSend* sending, std::string* whyNot);
