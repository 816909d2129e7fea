// Old records.
#include "upgrader/QVOldDataRec.h"

#include <cstring>

#include "datamodel/RecordArchive.h"
#include "platform/support/OS.h"
#include "services/AppServices.h"
#include "services/Formatting.h"

// Decodes a record into 8-byte slots that ConvertRec later copies. The constructor does not report
// a field count that disagrees with the values, so callers run IsRecordArchive and CheckArchive
// first, as Instantiate and QVOldData do.
QVOldDataRec::QVOldDataRec(BMessage* archive) : BArchivable(archive), fKey(0)
{
	if (archive->FindInt64("drkey", &fKey) != B_OK)
		fKey = MakeKey();
	const char* name = nullptr;
	if (archive->FindString("drname", &name) == B_OK)
		CopyText(fName, sizeof(fName), name);
	int16 status = 0;
	// A status outside 0 to 3 is ignored and the record stays eDataNormal.
	if (archive->FindInt16("drstat", &status) == B_OK && status >= 0 && status <= 3)
		fStatus = EDataStatus(status);
	int32 color;
	if (archive->FindInt32("drmkcol", &color) == B_OK)
		fMarkColor = ValueToColor(color);
	CountRecordSlots(archive, &fSlotCount, nullptr);
	// Must come before _Slots(), which picks the storage by fSlotCount: 4 slots use the inline
	// array, 5 put all five in the vector.
	if (fSlotCount > kInlineSlots)
		fMoreSlots.resize(size_t(fSlotCount));
	Slot* slots = _Slots();
	for (int16 i = 0; i < fSlotCount; i++) {
		Slot& slot = slots[i];
		const void* data = nullptr;
		ssize_t size = 0;
		// An entry of another size is not copied, and the slot keeps its initial zero bytes.
		if (archive->FindData("drdata", B_ANY_TYPE, i, &data, &size) == B_OK && size == 8)
			std::memcpy(slot.bytes, data, 8);
		// Reset for each slot, so a missing flag means not valid rather than repeating the
		// previous slot's.
		bool valid = false;
		archive->FindBool("drvalid", i, &valid);
		slot.valid = slot.use = valid;
	}
}

QVOldDataRec* QVOldDataRec::Instantiate(BMessage* archive)
{
	if (!IsRecordArchive(archive) || CheckArchive(archive, nullptr) != B_OK)
		return nullptr;
	return new QVOldDataRec(archive);
}

status_t QVOldDataRec::CheckArchive(const BMessage* archive, std::string* whyNot)
{
	int16 count;
	return CountRecordSlots(archive, &count, whyNot);
}

bool QVOldDataRec::IsRecordArchive(BMessage* archive)
{
	return validate_instantiation(archive, "QVDataRec");
}

int64 QVOldDataRec::MakeKey()
{
	int64 key = real_time_clock_usecs();
	while (key == 0) {
		snooze(5);
		key = real_time_clock_usecs();
	}
	return key;
}

void QVOldDataRec::SetUse(short i, bool use)
{
	// Keeps the rule that a slot in use is also valid.
	if (i < 0 || i >= fSlotCount || !_Slots()[i].valid)
		return;
	_Slots()[i].use = use;
}

bool QVOldDataRec::Value(short i, float& value) const
{
	if (i < 0 || i >= fSlotCount)
		return false;
	const Slot& slot = _Slots()[i];
	if (!slot.valid || !slot.use)
		return false;
	// Reads the first four of the eight bytes, whatever the field's type; ValueBytes gives the
	// whole slot.
	std::memcpy(&value, slot.bytes, sizeof(value));
	return true;
}

const uint8* QVOldDataRec::ValueBytes(short i) const
{
	return i >= 0 && i < fSlotCount ? _Slots()[i].bytes : nullptr;
}
