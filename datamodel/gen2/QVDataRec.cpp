// Version-2 records: slots, the message archive and the stream chunk.
#include "datamodel/gen2/QVDataRec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/RecordKey.h"
#include "datamodel/gen2/StreamUtil.h"
#include "platform/support/BDataIO.h"
#include "services/Formatting.h"

namespace v2 {

QVDataRec::QVDataRec(short fieldCount) : fFields(nullptr)
{
	Initialize();
	// A negative count is taken as 0.
	_SetSlots(std::max<short>(fieldCount, 0));
}

QVDataRec::QVDataRec(QVDataRec* other) : fFields(nullptr)
{
	Initialize();
	// The block is copied with a count of 0 because this record has no slot array yet: _SetSlots
	// copies as many old slots as the count says. The key drawn by Initialize is replaced by the
	// other record's.
	fData = other->_StoredBlock(0);
	_SetSlots(other->fData.fieldCount);
	std::copy_n(other->fFields, fData.fieldCount, fFields);
}

QVDataRec::QVDataRec(QVDataRec* other, short x, short y, short z) : fFields(nullptr)
{
	Initialize();
	fData = other->_StoredBlock(0);
	fData.markColor = kDefaultMarkColor;
	short picked[3];
	// The picked slots are packed from 0: slots 4 and 1 of the other record become slots 0 and 1
	// here.
	short count = other->_Subset(x, y, z, picked);
	_SetSlots(count);
	for (short i = 0; i < count; i++)
		fFields[i] = other->fFields[picked[i]];
}

QVDataRec::QVDataRec(BMessage* archive) : fFields(nullptr)
{
	Initialize();
	const void* bytes;
	ssize_t size;
	// Without a block of the right size the record stays as Initialize left it, with a new key and
	// no slots.
	if (archive->FindData("drdata", B_ANY_TYPE, &bytes, &size) != B_OK ||
	    size != sizeof(SRecordData))
		return;
	SRecordData stored;
	memcpy(&stored, bytes, sizeof(stored));
	fData = stored;
	// The stored name may fill its whole array, so its end is set here.
	fData.name[sizeof(fData.name) - 1] = '\0';
	// The count is limited to the slots really there: a block that declares 5 with 3 items gives
	// 3. It is then zeroed, since no slot array exists yet for _SetSlots to copy from.
	short count = std::clamp<int32>(fData.fieldCount, 0, _ArchivedSlots(archive));
	fData.fieldCount = 0;
	_SetSlots(count);
	// An item of the wrong size is passed over; its slot stays zeroed and so not valid.
	for (short i = 0; i < fData.fieldCount; i++) {
		if (archive->FindData("drdflds", B_ANY_TYPE, i, &bytes, &size) == B_OK &&
		    size == sizeof(SDataField)) {
			memcpy(&fFields[i], bytes, sizeof(SDataField));
			memset(fFields[i].padding, 0, sizeof(fFields[i].padding));
		}
	}
}

// A chunk that cannot be read gives a record without fields and a new key;
// one that can keeps the stored key, so no key is taken for it.
QVDataRec::QVDataRec(BDataIO* stream) : fFields(nullptr)
{
	// Initialize is not called, as it would draw a key. The zeroed count must match the null slot
	// array before _ReadSlots sets the slots.
	memset(&fData, 0, sizeof(fData));
	fData.markColor = kDefaultMarkColor;
	SRecordData stored;
	// The order matters: the tag is tested first, and the slots are read only once the block has
	// given their count.
	if (!ReadTag(stream, kRecordTag) || stream->ReadExactly(&stored, sizeof(stored)) != B_OK ||
	    !_ReadSlots(stream, std::max<short>(stored.fieldCount, 0))) {
		_ClearSlots();
		fData.key = MakeKey();
		return;
	}
	// The count that was read is kept aside because the stored block may hold a negative one. The
	// hasFields flag follows this count too, not the stored flag, as InitCheck relies on it.
	short count = fData.fieldCount;
	SDataField* slots = fFields;
	fData = stored;
	fData.name[sizeof(fData.name) - 1] = '\0';
	fData.fieldCount = count;
	fData.hasFields = count > 0;
	fFields = slots;
}

// The slots are read in one piece once the stream shows it holds them; a
// stream that cannot tell is read in bounded steps, so a lying field count
// costs no more memory than the bytes that are really there.
bool QVDataRec::_ReadSlots(BDataIO* stream, short count)
{
	off_t left = BytesLeft(stream);
	if (left >= 0) {
		// Tested before anything is allocated: 1000 slots of 16 bytes need 16000 bytes left in the
		// stream.
		if (off_t(count) * off_t(sizeof(SDataField)) > left)
			return false;
		_SetSlots(count);
		if (count > 0 && stream->ReadExactly(fFields, sizeof(SDataField) * size_t(count)) != B_OK)
			return false;
	} else {
		std::vector<SDataField> slots;
		const int step = 256;
		// A count of 600 is read as 256, 256 and 88 slots, and the vector grows only after the
		// step before it has succeeded.
		for (int done = 0; done < count; done += step) {
			int now = std::min(step, count - done);
			slots.resize(size_t(done) + size_t(now));
			if (stream->ReadExactly(&slots[size_t(done)], sizeof(SDataField) * size_t(now)) != B_OK)
				return false;
		}
		_SetSlots(count);
		std::copy(slots.begin(), slots.end(), fFields);
	}
	// The padding is cleared because Archive writes the slots out as they lie in memory.
	for (short i = 0; i < count; i++)
		memset(fFields[i].padding, 0, sizeof(fFields[i].padding));
	return true;
}

QVDataRec::~QVDataRec()
{
	delete[] fFields;
}

void QVDataRec::Initialize()
{
	// This frees the slots held so far, so a constructor must set fFields to nullptr before
	// calling Initialize.
	_ClearSlots();
	memset(&fData, 0, sizeof(fData));
	fData.key = MakeKey();
	fData.markColor = kDefaultMarkColor;
	fData.status = eDataNormal;
}

int64 QVDataRec::MakeKey()
{
	return MakeRecordKey();
}

int64 QVDataRec::MakeKeys(long count)
{
	return MakeRecordKeys(count);
}

void QVDataRec::DeleteRecords(QVDataRec* const* records, long count)
{
	for (long i = 0; i < count; i++)
		delete records[i];
}

void QVDataRec::MakeRecords(long count, short fieldCount, int64 firstKey, QVDataRec** records)
{
	// Each constructor draws a key of its own, which is then replaced: firstKey 100 and a count of
	// 3 give 100, 101 and 102. The records belong to the caller, who can hand them to
	// DeleteRecords.
	for (long i = 0; i < count; i++) {
		records[i] = new QVDataRec(fieldCount);
		records[i]->SetKey(firstKey + i);
	}
}

BArchivable* QVDataRec::Instantiate(BMessage* archive)
{
	// The check comes first because the constructor would quietly shorten a count that is too
	// high.
	if (!validate_instantiation(archive, "QVDataRec") || CheckArchive(archive, nullptr) != B_OK)
		return nullptr;
	return new QVDataRec(archive);
}

QVDataRec* QVDataRec::Instantiate(BDataIO* stream)
{
	if (stream == nullptr)
		return nullptr;
	auto record = std::make_unique<QVDataRec>(stream);
	return record->InitCheck() ? record.release() : nullptr;
}

// An archive without a record block reads as a record without fields, so it
// has nothing to disagree with.
status_t QVDataRec::CheckArchive(const BMessage* archive, std::string* whyNot)
{
	const void* bytes;
	ssize_t size;
	if (archive->FindData("drdata", B_ANY_TYPE, &bytes, &size) != B_OK ||
	    size != sizeof(SRecordData))
		return B_OK;
	SRecordData stored;
	memcpy(&stored, bytes, sizeof(stored));
	int32 held = _ArchivedSlots(archive);
	// A negative declared count never matches, as the number held is at least 0. Declaring 4 with
	// 3 slots is refused.
	if (stored.fieldCount == held)
		return B_OK;
	if (whyNot != nullptr) {
		*whyNot = "declares " + std::to_string(stored.fieldCount) + " fields but holds " +
		          std::to_string(held);
	}
	return B_BAD_DATA;
}

int32 QVDataRec::_ArchivedSlots(const BMessage* archive)
{
	type_code type;
	int32 count = 0;
	return archive->GetInfo("drdflds", &type, &count) == B_OK ? count : 0;
}

// #pragma mark - archives

SRecordData QVDataRec::_StoredBlock(short fieldCount) const
{
	// Works on a copy, so the record keeps its own count. With the reserved and padding bytes
	// zeroed, stray memory does not reach an archive.
	SRecordData stored = fData;
	stored.reserved = 0;
	memset(stored.padding, 0, sizeof(stored.padding));
	memset(stored.padding2, 0, sizeof(stored.padding2));
	stored.fieldCount = fieldCount;
	stored.hasFields = fieldCount > 0;
	return stored;
}

short QVDataRec::_Subset(short x, short y, short z, short* picked) const
{
	short count = 0;
	// Indices out of range are skipped and repeated ones kept: 2, 2 and 9 in a record of 4 slots
	// pick 2 and 2. `picked` needs room for three.
	for (short index : {x, y, z}) {
		if (_InRange(index))
			picked[count++] = index;
	}
	return count;
}

status_t QVDataRec::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	into->AddString("class", "QVDataRec");
	SRecordData stored = _StoredBlock(fData.fieldCount);
	status_t status = into->AddData("drdata", B_ANY_TYPE, &stored, sizeof(stored), true);
	// Slots carry no index of their own; their order in the message is what gives them their place
	// when read back.
	for (short i = 0; i < fData.fieldCount && status == B_OK; i++)
		status = into->AddData("drdflds", B_ANY_TYPE, &fFields[i], sizeof(SDataField), true);
	return status;
}

status_t QVDataRec::Archive(BMessage* into, short x, short y, short z) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	into->AddString("class", "QVDataRec");
	short picked[3];
	short count = _Subset(x, y, z, picked);
	for (short i = 0; i < count; i++)
		into->AddData("drdflds", B_ANY_TYPE, &fFields[picked[i]], sizeof(SDataField), true);
	// The block counts the slots picked, not those of the record, so that CheckArchive finds the
	// two in agreement.
	SRecordData stored = _StoredBlock(count);
	return into->AddData("drdata", B_ANY_TYPE, &stored, sizeof(stored), true);
}

status_t QVDataRec::Archive(BDataIO* into) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	// Tag, block and slots have fixed sizes, so records with equal field counts take equal room.
	// WriteRecords works out each run's place in the file from that.
	SRecordData stored = _StoredBlock(fData.fieldCount);
	status_t status = WriteTag(into, kRecordTag);
	if (status == B_OK)
		status = into->WriteExactly(&stored, sizeof(stored));
	if (status == B_OK && fData.fieldCount > 0)
		status = into->WriteExactly(fFields, sizeof(SDataField) * size_t(fData.fieldCount));
	return status;
}

status_t QVDataRec::Archive(BDataIO* into, short x, short y, short z) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	short picked[3];
	short count = _Subset(x, y, z, picked);
	SRecordData stored = _StoredBlock(count);
	status_t status = WriteTag(into, kRecordTag);
	if (status == B_OK)
		status = into->WriteExactly(&stored, sizeof(stored));
	// The picked slots may lie apart in the array, so they are written one at a time. The result
	// reads back as an ordinary record of `count` slots.
	for (short i = 0; i < count && status == B_OK; i++)
		status = into->WriteExactly(&fFields[picked[i]], sizeof(SDataField));
	return status;
}

// #pragma mark - names and slots

void QVDataRec::SetRecordName(const char* name)
{
	// The copy gives CenterTruncate a text it may change, and lets `name` point into this record's
	// own name, which is cleared below.
	std::string copy = name != nullptr ? name : "";
	if (copy.size() > 14)
		CenterTruncate(copy.data(), 15);
	// Clearing first removes the rest of a longer old name, which would otherwise go into
	// archives, and leaves a terminator in the last byte.
	memset(fData.name, 0, sizeof(fData.name));
	strncpy(fData.name, copy.c_str(), sizeof(fData.name) - 1);
}

SDataField* QVDataRec::GetDataField(short i)
{
	// The pointer holds only until the number of slots changes, since _SetSlots allocates a new
	// array.
	return _InRange(i) ? &fFields[i] : nullptr;
}

const SDataField* QVDataRec::GetDataField(short i) const
{
	return _InRange(i) ? &fFields[i] : nullptr;
}

void QVDataRec::_ClearSlots()
{
	delete[] fFields;
	fFields = nullptr;
	fData.fieldCount = 0;
	fData.hasFields = 0;
}

// Grows or shrinks the slot array, keeping the slots below the new count.
void QVDataRec::_SetSlots(short count)
{
	// The new slots start zeroed and so not valid: going from 3 to 5 copies three and leaves two
	// empty. `count` must not be negative, and fieldCount must match the present array, which is
	// freed only after the copy.
	SDataField* slots = count > 0 ? new SDataField[size_t(count)]() : nullptr;
	std::copy_n(fFields, std::min(count, fData.fieldCount), slots);
	delete[] fFields;
	fFields = slots;
	fData.fieldCount = count;
	fData.hasFields = count > 0;
}

void QVDataRec::AddField()
{
	// At 32767 fields nothing is added, as one more would not fit a short. Each call copies the
	// whole array, so a known count is better given to the constructor.
	if (fData.fieldCount < INT16_MAX)
		_SetSlots(short(fData.fieldCount + 1));
}

bool QVDataRec::ValidField(short i) const
{
	return _InRange(i) && fFields[i].valid != 0;
}

bool QVDataRec::CanUseFld(short i) const
{
	return _InRange(i) && fFields[i].use != 0;
}

void QVDataRec::SetUse(short i, bool use)
{
	if (ValidField(i))
		fFields[i].use = use;
}

template <typename T> void QVDataRec::_Store(short i, T value)
{
	// The caller must have checked the index. Only sizeof(T) bytes change, so a float stored over
	// a double leaves the double's other bytes in place. Storing also turns `use` back on after
	// SetUse(i, false).
	memcpy(fFields[i].value, &value, sizeof(T));
	fFields[i].valid = 1;
	fFields[i].use = 1;
}

template <typename T> bool QVDataRec::_Load(short i, T& value) const
{
	value = 0;
	if (!ValidField(i))
		return false;
	// The slot does not record which type was stored: a float 1.0 read as a long gives 1065353216.
	memcpy(&value, fFields[i].value, sizeof(T));
	return true;
}

void QVDataRec::SetFieldValue(short i, float value)
{
	if (_InRange(i))
		_Store(i, value);
}

void QVDataRec::SetFieldValue(short i, double value)
{
	if (_InRange(i))
		_Store(i, value);
}

void QVDataRec::SetFieldValue(short i, long value)
{
	// Slots hold a long as 32 bits whatever its size on the platform, so values beyond that range
	// do not survive.
	if (_InRange(i))
		_Store(i, int32(value));
}

void QVDataRec::SetFieldValue(short i, short value)
{
	if (ValidField(i))
		_Store(i, value);
}

bool QVDataRec::Value(short i, float& value) const
{
	return _Load(i, value);
}

bool QVDataRec::Value(short i, double& value) const
{
	return _Load(i, value);
}

bool QVDataRec::Value(short i, long& value) const
{
	// Read through an int32 because only four bytes were stored; a 64-bit long would take in four
	// more that are not part of the value.
	int32 stored;
	bool valid = _Load(i, stored);
	value = stored;
	return valid;
}

bool QVDataRec::Value(short i, short& value) const
{
	return _Load(i, value);
}

} // namespace v2
