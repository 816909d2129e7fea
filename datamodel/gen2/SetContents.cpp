// The sets of a version-2 data file as plain contents, for the version-1 data
// model of a program that holds both generations.
#include "datamodel/SetContents.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "datamodel/QVData.h"
#include "datamodel/gen2/QVDataFile.h"
#include "datamodel/gen2/QVDataRec.h"
#include "datamodel/gen2/QVDataType.h"
#include "platform/support/BDataIO.h"

namespace {

// Flattens a set into plain values that no longer depend on it. The slots of all records go into
// one vector, and each record notes where its own begin: with three fields per record, record 2
// starts at slot 6.
SSetContents ContentsOf(const QVData& set)
{
	SSetContents contents;
	contents.name = set.SetName();
	contents.x = set.XField();
	contents.y = set.YField();
	contents.z = set.ZField();
	for (short i = 0; i < set.NumFields(); i++) {
		const QVDataType* type = set.FieldType(i);
		contents.fields.push_back(
		    {type->FieldName(), type->DataType(), type->Precision(), int32(type->RealFormat())});
	}
	contents.records.reserve(size_t(set.NumRecords()));
	for (long r = 0; r < set.NumRecords(); r++) {
		const QVDataRec* record = set.DataRecord(r);
		SRecordContents entry{};
		entry.key = record->Key();
		snprintf(entry.name, sizeof(entry.name), "%s", record->RecordName());
		entry.status = int32(record->DataStatus());
		entry.markColor = record->MarkColor();
		// Must be taken before this record's slots are appended, or it would point past them.
		entry.firstSlot = contents.slots.size();
		entry.slotCount = record->FieldCount();
		for (short i = 0; i < record->FieldCount(); i++) {
			const SDataField* field = record->GetDataField(i);
			SSlotContents slot{};
			// The raw bytes are copied without conversion; the field's kind, stored above, says
			// how to read them.
			memcpy(slot.value, field->value, sizeof(slot.value));
			slot.valid = field->valid != 0;
			slot.use = field->use != 0;
			contents.slots.push_back(slot);
		}
		contents.records.push_back(entry);
	}
	return contents;
}

} // namespace

// Reads every set or none. Any failure returns B_BAD_DATA with the reason in whyNot, whatever code
// the header reader gave; that code only chooses the wording.
status_t ReadDataFileContents(const void* data, size_t size, std::vector<SSetContents>* sets,
                              std::string* whyNot)
{
	// Cleared at once, so a failed read leaves the caller an empty list and not the sets of an
	// earlier file.
	sets->clear();
	BMemoryIO io(data, size);
	SDataFileHeader header;
	status_t status = QVDataFile::ReadHeader(&io, &header);
	if (status != B_OK) {
		*whyNot = status == QVDataFile::kWrongVersion ? "not a version-2 data file"
		                                              : "a version-2 data file cut short in its " +
		                                                    std::to_string(size) + "-byte header";
		return B_BAD_DATA;
	}
	// Sets gather here and are moved to the caller only after the last one has passed. A count of
	// zero or less gives an empty list and B_OK.
	std::vector<SSetContents> read;
	for (short i = 0; i < header.count; i++) {
		std::string why;
		// Owned for one turn of the loop: the set is freed once its contents have been copied, so
		// only one QVData is held at a time.
		std::unique_ptr<QVData> set(QVDataFile::ReadSet(&io, header, i, &why));
		if (set == nullptr) {
			*whyNot = why;
			return B_BAD_DATA;
		}
		for (long r = 0; r < set->NumRecords(); r++) {
			int32 recordStatus = int32(set->DataRecord(r)->DataStatus());
			// The status is a number from the file cast to an enum, so it can hold values the enum
			// does not name. Checking here lets users of the contents rely on the range.
			if (recordStatus < eDataNormal || recordStatus > eDataDeleted) {
				*whyNot = "set " + std::to_string(i) + ", record " + std::to_string(r) +
				          ": unknown status " + std::to_string(recordStatus);
				return B_BAD_DATA;
			}
		}
		read.push_back(ContentsOf(*set));
	}
	*sets = std::move(read);
	return B_OK;
}
