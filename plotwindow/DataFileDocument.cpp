// Version-2 data files as plot documents.
#include "plotwindow/DataFileDocument.h"
#include "plotwindow/DataFileSets.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/SetContents.h"

namespace {

bool IsNumeric(uint32 kind)
{
	return kind == B_FLOAT_TYPE || kind == B_DOUBLE_TYPE;
}

// The slot's value as the plotters take it; false for a kind they do not draw.
bool SlotValue(uint32 kind, const SSlotContents& slot, float* value)
{
	if (kind == B_FLOAT_TYPE) {
		memcpy(value, slot.value, sizeof(*value));
		return true;
	}
	if (kind == B_DOUBLE_TYPE) {
		double wide;
		memcpy(&wide, slot.value, sizeof(wide));
		*value = float(wide);
		return true;
	}
	return false;
}

QVDataRec* RecordOf(const SSetContents& contents, const SRecordContents& entry)
{
	auto* record = new QVDataRec(entry.slotCount);
	record->SetKey(entry.key);
	record->SetRecordName(entry.name);
	record->SetDataStatus(EDataStatus(entry.status));
	record->SetMarkColor(entry.markColor);
	for (short i = 0; i < entry.slotCount; i++) {
		const SSlotContents& slot = contents.slots[entry.firstSlot + size_t(i)];
		uint32 kind = size_t(i) < contents.fields.size() ? contents.fields[size_t(i)].kind : 0;
		float value;
		if (!slot.valid || !SlotValue(kind, slot, &value))
			continue;
		record->SetFieldValue(i, value);
	}
	return record;
}

std::unique_ptr<QVData> SetOf(const SSetContents& contents)
{
	auto set = std::make_unique<QVData>();
	set->SetSetName(contents.name.c_str());
	for (const SFieldContents& field : contents.fields) {
		auto* type = new QVDataType(IsNumeric(field.kind) ? uint32(B_FLOAT_TYPE) : field.kind);
		type->SetFieldName(field.name.c_str());
		type->SetRealFormat(ERealFormat(field.realFormat), field.precision);
		set->AddField(type);
	}
	for (const SRecordContents& entry : contents.records)
		set->AddRecord(RecordOf(contents, entry));
	// A converted old file selects no fields: its first two are drawn, X and Y.
	short fields = short(contents.fields.size());
	bool selected = contents.x >= 0 && contents.x < fields;
	set->SetXYZFields(selected ? contents.x : 0, selected ? contents.y : 1, contents.z);
	return set;
}

} // namespace

bool IsDataFileHead(const void* data, size_t size)
{
	// The magic 'DFv2' stored little-endian.
	return size >= 4 && memcmp(data, "2vFD", 4) == 0;
}

status_t ReadDataFileSets(const void* data, size_t size, std::vector<std::unique_ptr<QVData>>* sets,
                          std::string* whyNot)
{
	std::vector<SSetContents> contents;
	status_t status = ReadDataFileContents(data, size, &contents, whyNot);
	if (status != B_OK)
		return status;
	sets->clear();
	for (SSetContents& set : contents) {
		sets->push_back(SetOf(set));
		// Each set's contents go as soon as it is built.
		set = SSetContents();
	}
	return B_OK;
}

status_t ReadDataFileDocument(const void* data, size_t size, BMessage* document,
                              std::string* whyNot)
{
	std::vector<std::unique_ptr<QVData>> sets;
	status_t status = ReadDataFileSets(data, size, &sets, whyNot);
	if (status != B_OK)
		return status;
	BMessage message;
	status = ArchiveDataSets(sets, &message, whyNot);
	if (status == B_OK)
		*document = std::move(message);
	return status;
}
