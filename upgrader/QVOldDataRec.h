// QVOldDataRec: a record of an old data file, read from its version-1 archive
// ("class" "QVDataRec"): key, name, status, mark colour and 8-byte value slots
// with their valid and use flags.
#pragma once

#include <string>
#include <vector>

#include "platform/support/BArchivable.h"
#include "platform/support/GraphicsDefs.h"
#include "services/broadcast/EDataStatus.h"

class QVOldDataRec : public BArchivable
{
public:
	explicit QVOldDataRec(BMessage* archive);

	// Checks "class" = "QVDataRec", and refuses a field count that disagrees
	// with the values.
	static QVOldDataRec* Instantiate(BMessage* archive);
	static bool IsRecordArchive(BMessage* archive);
	// B_OK when the archive's field count agrees with its values; otherwise
	// B_BAD_DATA, with `whyNot` (when given) saying how.
	static status_t CheckArchive(const BMessage* archive, std::string* whyNot);
	// The real-time clock in microseconds, read again after 5 µs while it reads
	// 0; nothing keeps two keys apart.
	static int64 MakeKey();

	long NumFields() const { return fSlotCount; }
	const char* RecordName() const { return fName; }
	rgb_color MarkColor() const { return fMarkColor; }
	EDataStatus DataStatus() const { return fStatus; }
	int64 Key() const { return fKey; }
	// Takes effect only on a valid value.
	void SetUse(short i, bool use);
	// The slot read as a float; false, with `value` untouched, unless the slot
	// is valid and usable.
	bool Value(short i, float& value) const;
	// The 8 value bytes of slot `i`, whatever its flags, or nullptr.
	const uint8* ValueBytes(short i) const;

private:
	struct Slot
	{
		uint8 bytes[8];
		bool valid;
		bool use;
	};

	// A record of a few fields keeps its slots in itself, one of more in
	// fMoreSlots: a set has many records and few fields.
	static constexpr int16 kInlineSlots = 4;

	Slot* _Slots() { return fSlotCount <= kInlineSlots ? fInlineSlots : fMoreSlots.data(); }
	const Slot* _Slots() const
	{
		return fSlotCount <= kInlineSlots ? fInlineSlots : fMoreSlots.data();
	}

	int64 fKey;
	char fName[16] = {};
	EDataStatus fStatus = eDataNormal;
	rgb_color fMarkColor{255, 0, 0, 0};
	int16 fSlotCount = 0;
	Slot fInlineSlots[kInlineSlots] = {};
	std::vector<Slot> fMoreSlots;
};
