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
