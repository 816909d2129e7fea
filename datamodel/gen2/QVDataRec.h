// One record (row) of a version-2 data set: the fixed block SRecordData (key,
// mark colour, name, field count, status) and one 16-byte slot per field.
#pragma once

#include <string>

#include "datamodel/Generation.h"
#include "datamodel/gen2/DataBlocks.h"
#include "platform/support/BArchivable.h"
#include "services/broadcast/EDataStatus.h"

class BDataIO;

namespace v2 {

class QVDataRec : public BArchivable
{
public:
	// A new key, no name, eDataNormal, the default mark colour and `fieldCount`
	// empty slots.
	explicit QVDataRec(short fieldCount);
	explicit QVDataRec(QVDataRec* other);
	// The sub-set record: key, name and status of `other`, the default mark
	// colour, and copies of its slots x, y, z, each only when it is one.
	QVDataRec(QVDataRec* other, short x, short y, short z);
	explicit QVDataRec(BMessage* archive);
	// Reads a 'QVDr' chunk; any other tag is left for the next reader.
	explicit QVDataRec(BDataIO* stream);
	~QVDataRec() override;
	QVDataRec(const QVDataRec&) = delete;
	QVDataRec& operator=(const QVDataRec&) = delete;

	// Refuses an archive whose field count disagrees with its slots.
	static BArchivable* Instantiate(BMessage* archive);
	// B_OK when the archive's field count agrees with its "drdflds" slots;
	// otherwise B_BAD_DATA, with `whyNot` (when given) saying how.
	static status_t CheckArchive(const BMessage* archive, std::string* whyNot);
	// nullptr when the chunk read has no fields.
	static QVDataRec* Instantiate(BDataIO* stream);
	// "class", "drdata", then one "drdflds" per slot.
	status_t Archive(BMessage* into, bool deep = true) const override;
	// "class", the slots x, y, z that exist, then "drdata" counting them.
	status_t Archive(BMessage* into, short x, short y, short z) const;
	status_t Archive(BDataIO* into) const;
	status_t Archive(BDataIO* into, short x, short y, short z) const;

	// A new key, no name and no slots.
	void Initialize();
	static int64 MakeKey();
	// `count` keys at once, the first returned and the others following it:
	// what `count` calls of MakeKey in a row would give at the least.
	static int64 MakeKeys(long count);
	// `count` new records as QVDataRec(fieldCount) makes them, but with the
	// keys firstKey, firstKey + 1, … (from MakeKeys), in records[0 … count - 1].
	static void MakeRecords(long count, short fieldCount, int64 firstKey, QVDataRec** records);
	// Deletes records[0 … count - 1], as `delete` each would; safe on several
	// threads at once, each with records of its own.
	static void DeleteRecords(QVDataRec* const* records, long count);

	int64 Key() const { return fData.key; }
	void SetKey(int64 key) { fData.key = key; }
	const char* RecordName() const { return fData.name; }
	// Names of 15 bytes or more than that are shortened to 14 with "…".
	void SetRecordName(const char* name);
	EDataStatus DataStatus() const { return EDataStatus(fData.status); }
	void SetDataStatus(EDataStatus status) { fData.status = status; }
	rgb_color MarkColor() const { return fData.markColor; }
	void SetMarkColor(rgb_color color) { fData.markColor = color; }
	short FieldCount() const { return fData.fieldCount; }
	bool InitCheck() const { return fData.hasFields != 0; }
	SRecordData* GetData() { return &fData; }
	const SRecordData* GetData() const { return &fData; }
	SDataField* GetDataField(short i);
	const SDataField* GetDataField(short i) const;

	void AddField();
	bool ValidField(short i) const;
	bool CanUseFld(short i) const;
	// Only on a valid slot.
	void SetUse(short i, bool use);
	void SetFieldValue(short i, float value);
	void SetFieldValue(short i, double value);
	void SetFieldValue(short i, long value);
	// Only on a slot that is already valid.
	void SetFieldValue(short i, short value);
	// On a valid slot copy its bytes as the requested type and give true,
	// otherwise 0 and false. Slots never convert between kinds.
	bool Value(short i, float& value) const;
	bool Value(short i, double& value) const;
	bool Value(short i, long& value) const;
	bool Value(short i, short& value) const;

private:
	// The "drdflds" items of an archive.
	static int32 _ArchivedSlots(const BMessage* archive);
	bool _InRange(short i) const { return i >= 0 && i < fData.fieldCount; }
	void _SetSlots(short count);
	bool _ReadSlots(BDataIO* stream, short count);
	void _ClearSlots();
	// The stored block, with `fieldCount` and zero reserved bytes.
	SRecordData _StoredBlock(short fieldCount) const;
	// The valid slot indices among x, y, z, in that order.
	short _Subset(short x, short y, short z, short* picked) const;
	template <typename T> void _Store(short i, T value);
	template <typename T> bool _Load(short i, T& value) const;

	SRecordData fData;
	SDataField* fFields;
};

} // namespace v2
