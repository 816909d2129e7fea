// One record (row) of a version-1 data set: key, name, status, mark colour and
// one value slot per field, each with a valid and a use flag.
#pragma once

#include <cstring>
#include <string>

#include "datamodel/Generation.h"
#include "datamodel/RecordArchive.h"
#include "platform/support/BArchivable.h"
#include "platform/support/GraphicsDefs.h"
#include "services/broadcast/EDataStatus.h"

namespace v1 {

class QVDataRec : public BArchivable
{
public:
	// A new key, no name, eDataNormal, the default mark colour and `fieldCount`
	// empty slots.
	explicit QVDataRec(short fieldCount);
	// The same with the key given: a record read from elsewhere.
	QVDataRec(int64 key, short fieldCount);
	explicit QVDataRec(QVDataRec* other);
	// The sub-set record: key, name and status of `other`, the default mark
	// colour, and copies of its slots x, y, z, each only when ≥ 0.
	QVDataRec(QVDataRec* other, short x, short y, short z);
	explicit QVDataRec(BMessage* archive);
	~QVDataRec() override;
	QVDataRec(const QVDataRec&) = delete;
	QVDataRec& operator=(const QVDataRec&) = delete;

	// Refuses an archive whose field count disagrees with its values.
	static BArchivable* Instantiate(BMessage* archive);
	// records[i] is the record Instantiate would build from archives[i], read
	// in place, several archives at once: a set of a million records is spared
	// a message each. It is nullptr wherever the caller has to ask the
	// message: Instantiate would refuse the archive, the bytes do not read as
	// a message item, the archive has no "drkey" (the new keys go out in the
	// order of the records), or its values or valid flags are variable-size
	// items.
	static void InstantiateFlattened(const FlatRecordArchive* archives, long count,
	                                 QVDataRec** records);
	// B_OK when the archive's field count agrees with its values; otherwise
	// B_BAD_DATA, with `whyNot` (when given) saying how.
	static status_t CheckArchive(const BMessage* archive, std::string* whyNot);
	status_t Archive(BMessage* into, bool deep = true) const override;
	// The archive of the sub-set record QVDataRec(this, x, y, z).
	status_t Archive(BMessage* into, short x, short y, short z) const;
	// Turns `archive`, which holds the archive of `archived` and nothing else,
	// into this record's, replacing its entries in place: cheaper than a new
	// archive for a set that archives its records one after another. B_ERROR,
	// with the archive untouched, when the records differ in slot count or
	// this one's name is the longer (its entry would grow).
	status_t ReplaceArchive(BMessage* archive, const QVDataRec& archived) const;

	static int64 MakeKey();
	// `count` keys at once, the first returned and the others following it:
	// what `count` calls of MakeKey in a row would give at the least.
	static int64 MakeKeys(long count);
	// `count` new records as QVDataRec(fieldCount) makes them, but with the
	// keys firstKey, firstKey + 1, … (from MakeKeys), in records[0 … count - 1];
	// made on several threads for a large count, their blocks taken at once.
	static void MakeRecords(long count, short fieldCount, int64 firstKey, QVDataRec** records);
	// Room for `count` records at once, in rooms[0 … count - 1]: a record made
	// in one by placement new (`::new (room) QVDataRec(key, fieldCount)`) is
	// then deleted as any other. Safe on several threads at once.
	static void TakeRooms(long count, void** rooms);
	// Deletes records[0 … count - 1], as `delete` each would; safe on several
	// threads at once, each with records of its own.
	static void DeleteRecords(QVDataRec* const* records, long count);

	// Records come from a pool of fixed-size blocks without a per-object header:
	// a set of a million records is a million of these.
	static void* operator new(size_t size);
	static void operator delete(void* block, size_t size);

	int64 Key() const { return fKey; }
	// A record taken from elsewhere keeps its key; before the set adds it.
	void SetKey(int64 key) { fKey = key; }
	const char* RecordName() const { return fName != 0 ? _NameOf(fName) : ""; }
	// Keeps at most 15 bytes.
	void SetRecordName(const char* name);
	EDataStatus DataStatus() const { return EDataStatus(fStatus); }
	void SetDataStatus(EDataStatus status) { fStatus = int16(status); }
	rgb_color MarkColor() const { return fMarkColor; }
	void SetMarkColor(rgb_color color) { fMarkColor = color; }
	short FieldCount() const { return fFieldCount; }

	// Appends one slot (value 0, not valid, not usable).
	void AddField();
	bool ValidField(short i) const;
	bool CanUseFld(short i) const;
	// Only on a valid slot.
	void SetUse(short i, bool use);
	void SetFieldValue(short i, float value);
	// Only on a slot that is already valid.
	void SetFieldValue(short i, short value);
	// Copy the slot's bytes as the requested type and give its use flag; 0 and
	// false for an index out of range. Slots never convert between kinds.
	// Inline: a walk over a million records reads them without a call.
	bool Value(short i, float& value) const { return _Value(i, value); }
	bool Value(short i, short& value) const { return _Value(i, value); }

	// The 8 value bytes of slot `i`, or nullptr.
	const uint8* ValueBytes(short i) const;

private:
	// Records of one or two fields, the usual plot data, keep their slots in
	// the record itself; larger ones keep a pointer to them there.
	static constexpr short kInlineFields = 2;
	static constexpr size_t kSlotBytes = 10 * kInlineFields;

	// A record of no slots with the key given, read from an archive.
	struct KeyGiven
	{
	};
	QVDataRec(KeyGiven, int64 key);
	// What InstantiateFlattened reads from one archive, built in `block`.
	static QVDataRec* _ReadFlattened(const FlatRecordArchive& archive, void* block);

	bool _IsInline() const { return fFieldCount <= kInlineFields; }
	uint8* _Heap() const
	{
		uint8* heap;
		memcpy(&heap, fSlots, sizeof(heap));
		return heap;
	}
	// Value bytes (8 per slot), then the use flags, then the valid flags; the
	// inline slots always have room for kInlineFields.
	short _Stride() const { return _IsInline() ? kInlineFields : fFieldCount; }
	uint8* _Slots() { return _IsInline() ? fSlots : _Heap(); }
	const uint8* _Slots() const { return _IsInline() ? fSlots : _Heap(); }
	uint8* _UseFlags() { return _Slots() + 8 * _Stride(); }
	const uint8* _UseFlags() const { return _Slots() + 8 * _Stride(); }
	uint8* _ValidFlags() { return _UseFlags() + _Stride(); }
	const uint8* _ValidFlags() const { return _UseFlags() + _Stride(); }
	bool _InRange(short i) const { return uint16(i) < uint16(fFieldCount); }
	// Without a call, so that a walk over many records keeps its values in
	// registers.
	template <typename T> bool _Value(short i, T& value) const
	{
		if (!_InRange(i)) {
			value = 0;
			return false;
		}
		const uint8* bytes = _Slots();
		memcpy(&value, bytes + 8 * i, sizeof(value));
		return bytes[8 * _Stride() + i] != 0;
	}
	void _Resize(short fieldCount);
	void _CopySlot(const QVDataRec& from, short fromIndex, short toIndex);

	// The name kept beside the records, by its number; "" for 0.
	static const char* _NameOf(uint32 number);

	// Ordered so that what a walk over the records reads (status, values and
	// their use flags) lies in the first 40 bytes. 48 bytes in all: a set of
	// ten million records is ten million of these.
	int64 fKey;
	int16 fStatus;
	short fFieldCount;
	uint8 fSlots[kSlotBytes];
	rgb_color fMarkColor;
	// Most records have no name: a name lives in a table of its own, and the
	// record keeps its number there, 0 for none.
	uint32 fName;
};

} // namespace v1
