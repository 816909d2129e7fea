// The stream form of a version-2 data set: the set chunk of the data file.
#include "datamodel/QVData.h"

#include <cstring>

#include "datamodel/gen2/QVDataRec.h"
#include "datamodel/gen2/QVDataType.h"
#include "datamodel/gen2/StreamUtil.h"
#include "platform/support/BDataIO.h"

namespace v2 {

namespace {

// The chunk header after the tag, as stored.
struct SSetHeader
{
	int64 key;
	char name[32];
	int16 x;
	int16 y;
	int16 z;
} __attribute__((packed));
// Packing keeps the stored size at 8 + 32 + 3 * 2 = 46 bytes. With the natural alignment of the
// int64 the compiler would pad the struct to 48 and shift everything read after it.
static_assert(sizeof(SSetHeader) == 46);

} // namespace

status_t QVData::Archive(BDataIO* into, bool deep) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	if (!_CheckSubset(deep))
		return B_ERROR;
	// Zeroed first, so the bytes after a short name go out as zeros. The copy below takes at most
	// 31 characters, which leaves the last byte as the terminator.
	SSetHeader header{};
	header.key = fKey;
	memcpy(header.name, fName, strnlen(fName, sizeof(header.name) - 1));
	if (deep) {
		header.x = fX;
		header.y = fY;
		header.z = fZ;
	} else {
		// The shallow form stores the roles that _SubsetRoles gives, while the records below are
		// still picked by the set's own fX, fY and fZ.
		short x, y, z;
		_SubsetRoles(&x, &y, &z);
		header.x = x;
		header.y = y;
		header.z = z;
	}
	status_t status = WriteTag(into, kSetTag);
	if (status == B_OK)
		status = into->WriteExactly(&header, sizeof(header));

	// After a failed write the remaining types are passed over and the record loop does not start,
	// so the first error is the one returned.
	for (QVDataType* type : _ArchivedTypes(deep)) {
		if (status == B_OK)
			status = type->Archive(into, true);
	}
	for (long i = 0; status == B_OK && i < fRecordCount; i++) {
		QVDataRec* record = DataRecord(i);
		status = deep ? record->Archive(into) : record->Archive(into, fX, fY, fZ);
	}
	return status;
}

// Counts the deep form: all field types and every slot of each record. With 44-byte type blocks, a
// set of two fields takes 4 + 46 + 2 * 48 = 146 bytes before its records.
size_t QVData::StreamSize() const
{
	constexpr size_t kTag = 4;
	constexpr size_t kTypeChunk = kTag + sizeof(STypeData);
	constexpr size_t kRecordChunk = kTag + sizeof(SRecordData);
	size_t size = kTag + sizeof(SSetHeader) + kTypeChunk * fTypes.size();
	for (long i = 0; i < fRecordCount; i++)
		size += kRecordChunk + sizeof(SDataField) * size_t(DataRecord(i)->FieldCount());
	return size;
}

// A missing tag or a short header leaves the set as Initialize made it. The constructor reports no
// error, so a caller has to tell from the set itself.
QVData::QVData(BDataIO* stream)
{
	Initialize();
	if (stream == nullptr || !ReadTag(stream, kSetTag))
		return;
	SSetHeader header;
	if (stream->ReadExactly(&header, sizeof(header)) != B_OK)
		return;
	fKey = header.key;
	header.name[sizeof(header.name) - 1] = '\0';
	SetSetName(header.name);
	fX = header.x;
	fY = header.y;
	fZ = header.z;

	// The header holds no counts: types are read until a chunk is not a type. ReadTag then puts
	// the tag back on a seekable stream, so the record loop can start on the same bytes. The order
	// of types before records is therefore part of the format.
	while (QVDataType* type = QVDataType::Instantiate(stream))
		AddField(type);
	while (QVDataRec* record = QVDataRec::Instantiate(stream)) {
		AddRecord(record);
		_NoteStatus(record->DataStatus());
	}
}

} // namespace v2
