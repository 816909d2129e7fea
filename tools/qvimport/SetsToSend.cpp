// Sets handed to the plotters inline or by reference.
#include "tools/qvimport/SetsToSend.h"

#include <algorithm>
#include <cstdint>

#include "datamodel/QVDataRec.h"
#include "platform/app/SetsByReference.h"
#include "tools/qvimport/DataFileOutput.h"

status_t MakeSetsMessage(const std::vector<std::unique_ptr<QVData>>& sets, const STable& table,
                         const SImportPlan& plan, uint64 referenceSize, BMessage* message,
                         int64* firstKey, std::string* whyNot)
{
	BMessage built;
	std::string tooBig;
	if (ArchiveDataSets(sets, &built, &tooBig) == B_OK &&
	    ChooseSetsTransfer(uint64(built.FlattenedSize()), referenceSize) == kSendInline) {
		*firstKey = INT64_MAX;
		for (const auto& set : sets)
			for (long i = 0; i < set->NumRecords(); i++)
				*firstKey = std::min(*firstKey, set->DataRecord(i)->Key());
		*message = std::move(built);
		return B_OK;
	}
	built.MakeEmpty();
	std::string path;
	status_t status = WriteCachedSets(table, plan, &path, firstKey, whyNot);
	if (status == B_OK)
		status = MakeFileReference(path, message, whyNot);
	if (status != B_OK)
		*whyNot = "the sets cannot be sent: " + *whyNot;
	return status;
}
