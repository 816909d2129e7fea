// Sets handed to the plotters inline or by reference.
#include "tools/qvimport/SetsToSend.h"

#include <algorithm>
#include <cstdint>

#include "datamodel/QVDataRec.h"
#include "datamodel/gen1/FlatRecordArchives.h"
#include "platform/storage/SetsByReference.h"
#include "tools/qvimport/DataFileOutput.h"
#include "tools/qvimport/TableSets.h"

namespace {

// The sets' own message when it is small enough; false, and `message` left
// as it was, when they go by reference.
bool MakeInline(const std::vector<std::unique_ptr<QVData>>& sets, uint64 referenceSize,
                BMessage* message, int64* firstKey)
{
	BMessage built;
	std::string tooBig;
	if (ArchiveDataSets(sets, &built, &tooBig) != B_OK ||
	    ChooseSetsTransfer(uint64(built.FlattenedSize()), referenceSize) != kSendInline)
		return false;
	*firstKey = INT64_MAX;
	for (const auto& set : sets)
		for (long i = 0; i < set->NumRecords(); i++)
			*firstKey = std::min(*firstKey, set->DataRecord(i)->Key());
	*message = std::move(built);
	return true;
}

status_t MakeReference(const STable& table, const SImportPlan& plan, BMessage* message, int* held,
                       int64* firstKey, std::vector<std::string>* notes, std::string* whyNot)
{
	std::string path;
	status_t status = WriteCachedSets(table, plan, &path, held, firstKey, notes, whyNot);
	if (status == B_OK)
		status = MakeFileReference(path, message, whyNot);
	if (status != B_OK)
		*whyNot = "the sets cannot be sent: " + *whyNot;
	return status;
}

// Whether the sets' message would be larger than inline allows even with
// every record name empty: then they go by reference, and are never built
// as the plotters' records here.
bool SurelyByReference(const STable& table, const SImportPlan& plan, uint64 referenceSize)
{
	uint64 least =
	    uint64(table.CountRows()) * FlatRecordArchives::LeastRecordSize(short(plan.fields.size()));
	return ChooseSetsTransfer(least, referenceSize) == kSendByReference;
}

} // namespace

status_t MakeSetsMessage(const std::vector<std::unique_ptr<QVData>>& sets, const STable& table,
                         const SImportPlan& plan, uint64 referenceSize, BMessage* message,
                         int64* firstKey, std::string* whyNot)
{
	if (!SurelyByReference(table, plan, referenceSize) &&
	    MakeInline(sets, referenceSize, message, firstKey))
		return B_OK;
	// Held while the program runs.
	int held = -1;
	return MakeReference(table, plan, message, &held, firstKey, nullptr, whyNot);
}

status_t MakeTableMessage(const STable& table, const SImportPlan& plan, uint64 referenceSize,
                          SSetsToSend* sending, std::string* whyNot)
{
	if (!SurelyByReference(table, plan, referenceSize)) {
		sending->sets = BuildDataSets(table, plan, &sending->notes);
		if (MakeInline(sending->sets, referenceSize, &sending->message, &sending->firstKey))
			return B_OK;
		sending->sets.clear();
	}
	return MakeReference(table, plan, &sending->message, &sending->heldFile, &sending->firstKey,
	                     &sending->notes, whyNot);
}
