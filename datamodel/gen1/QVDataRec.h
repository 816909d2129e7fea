// One record (row) of a version-1 data set: key, name, status, mark colour and
// one value slot per field, each with a valid and a use flag.
#pragma once

#include "BArchivable.h"
#include "EDataStatus.h"
#include "GraphicsDefs.h"

class QVDataRec : public BArchivable
{
public:
	// A new key, no name, eDataNormal, the default mark colour and `fieldCount`
	// empty slots.
	explicit QVDataRec(short fieldCount);
	explicit QVDataRec(QVDataRec* other);
	// The sub-set record: key, name and status of `other`, the default mark
	// colour, and copies of its slots x, y, z, each only when ≥ 0.
	QVDataRec(QVDataRec* other, short x, short y, short z);
	explicit QVDataRec(BMessage* archive);
	~QVDataRec() override;
	QVDataRec(const QVDataRec&) = delete;
	QVDataRec& operator=(const QVDataRec&) = delete;

	static BArchivable* Instantiate(BMessage* archive);
	status_t Archive(BMessage* into, bool deep = true) const override;
	// The archive of the sub-set record QVDataRec(this, x, y, z).
	status_t Archive(BMessage* into, short x, short y, short z) const;

	static int64 MakeKey();

	// Records come from a pool of fixed-size blocks without a per-object header:
	// a set of a million records is a million of these.
	static void* operator new(size_t size);
	static void operator delete(void* block, size_t size);

	int64 Key() const { return fKey; }
	const char* RecordName() const { return fName; }
	// Keeps at most 15 bytes.
	void SetRecordName(const char* name);
	EDataStatus DataStatus() const { return EDataStatus(fStatus); }
	void SetDataStatus(EDataStatus status) { fStatus = status; }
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
	bool Value(short i, float& value) const;
	bool Value(short i, short& value) const;

	// The 8 value bytes of slot `i`, or nullptr.
	const uint8* ValueBytes(short i) const;

private:
	// Value bytes (8 per slot), then the use flags, then the valid flags.
	uint8* _Slots() { return fFieldCount <= kInlineFields ? fInline : fHeap; }
	const uint8* _Slots() const { return fFieldCount <= kInlineFields ? fInline : fHeap; }
	uint8* _UseFlags() { return _Slots() + 8 * fFieldCount; }
	const uint8* _UseFlags() const { return _Slots() + 8 * fFieldCount; }
	uint8* _ValidFlags() { return _UseFlags() + fFieldCount; }
	const uint8* _ValidFlags() const { return _UseFlags() + fFieldCount; }
	bool _InRange(short i) const { return i >= 0 && i < fFieldCount; }
	void _Resize(short fieldCount);
	void _CopySlot(const QVDataRec& from, short fromIndex, short toIndex);

	// Records of one or two fields, the usual plot data, keep their slots inline.
	static constexpr short kInlineFields = 2;

	int64 fKey;
	char fName[16];
	rgb_color fMarkColor;
	int32 fStatus;
	short fFieldCount;
	union {
		uint8 fInline[10 * kInlineFields];
		uint8* fHeap;
	};
};
