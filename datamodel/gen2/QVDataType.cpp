// Version-2 field types: the message archive and the stream chunk.
#include "datamodel/gen2/QVDataType.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "datamodel/gen2/QVDataRec.h"
#include "datamodel/gen2/StreamUtil.h"
#include "platform/support/BDataIO.h"

namespace v2 {

QVDataType::QVDataType(uint32 kind)
{
	Initialize();
	fData.kind = kind;
}

// Copies only the name and the three format values; the other words stay zero and the display text
// starts empty.
QVDataType::QVDataType(QVDataType& other) : BArchivable()
{
	Initialize();
	memcpy(fData.name, other.fData.name, sizeof(fData.name));
	fData.kind = other.fData.kind;
	fData.precision = other.fData.precision;
	fData.realFormat = other.fData.realFormat;
}

QVDataType::QVDataType(BMessage* archive)
{
	Initialize();
	const void* bytes;
	ssize_t size;
	// Only a block of exactly the expected size is taken. Anything else leaves the defaults, with
	// kind 0 and the name set below.
	if (archive->FindData("qvtdata", B_ANY_TYPE, &bytes, &size) == B_OK &&
	    size == sizeof(STypeData)) {
		// Copied to a local first, because the message's bytes need not be aligned for the struct.
		STypeData stored;
		memcpy(&stored, bytes, sizeof(stored));
		_TakeBlock(stored);
	}
	// Covers both a missing block and a stored block whose name is empty.
	if (fData.name[0] == '\0')
		strcpy(fData.name, "Unknown");
}

// A wrong tag or a short block leaves kind 0, which is how Instantiate learns that nothing was
// read.
QVDataType::QVDataType(BDataIO* stream)
{
	Initialize();
	if (!ReadTag(stream, kTypeTag))
		return;
	STypeData stored;
	if (stream->ReadExactly(&stored, sizeof(stored)) == B_OK)
		_TakeBlock(stored);
}

void QVDataType::Initialize()
{
	memset(&fData, 0, sizeof(fData));
	fData.precision = 4;
	fData.realFormat = eFormatGeneral;
	fText[0] = '\0';
}

// The stored name may fill its array, so its last byte is overwritten with the terminator before
// anyone reads it as a string.
void QVDataType::_TakeBlock(const STypeData& stored)
{
	fData = stored;
	fData.name[sizeof(fData.name) - 1] = '\0';
	fData.reserved[0] = fData.reserved[1] = 0;
}

// _TakeBlock keeps the padding and unused bytes as they were read. They are cleared here in a
// copy, so neither archive form passes them on and fData stays unchanged.
STypeData QVDataType::_StoredBlock() const
{
	STypeData stored = fData;
	stored.reserved[0] = stored.reserved[1] = 0;
	memset(stored.padding, 0, sizeof(stored.padding));
	memset(stored.unused, 0, sizeof(stored.unused));
	return stored;
}

BArchivable* QVDataType::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "QVDataType"))
		return nullptr;
	return new QVDataType(archive);
}

QVDataType* QVDataType::Instantiate(BDataIO* stream)
{
	if (stream == nullptr)
		return nullptr;
	auto type = std::make_unique<QVDataType>(stream);
	// Kind 0 ends the caller's reading loop. It also stands for a complete chunk that stores kind
	// 0, and those bytes have then been consumed. The unique_ptr deletes the rejected object;
	// otherwise the caller owns the result.
	return type->DataType() != 0 ? type.release() : nullptr;
}

status_t QVDataType::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	// The class name is what validate_instantiation looks for when the message is read back.
	into->AddString("class", "QVDataType");
	STypeData stored = _StoredBlock();
	return into->AddData("qvtdata", B_ANY_TYPE, &stored, sizeof(stored), true);
}

status_t QVDataType::Archive(BDataIO* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	STypeData stored = _StoredBlock();
	status_t status = WriteTag(into, kTypeTag);
	return status == B_OK ? into->WriteExactly(&stored, sizeof(stored)) : status;
}

void QVDataType::SetFieldName(const char* name)
{
	// Works on a copy, since CenterTruncate shortens the text in place. The string's own size is
	// then out of date, so the text is taken through c_str up to its terminator.
	std::string copy = name != nullptr ? name : "";
	if (copy.size() >= sizeof(fData.name))
		CenterTruncate(copy.data(), 14);
	// Clears the whole array, because it is archived whole and the end of a longer earlier name
	// would otherwise be written too.
	memset(fData.name, 0, sizeof(fData.name));
	snprintf(fData.name, sizeof(fData.name), "%s", copy.c_str());
}

void QVDataType::SetRealFormat(ERealFormat format, short precision)
{
	fData.realFormat = format;
	fData.precision = precision;
}

void QVDataType::AddEnum(const char*, long) const
{
}

const char* QVDataType::DataString(const QVDataRec* record, short field)
{
	// Emptied first: with a null record or an invalid slot no branch writes a number, and the
	// caller gets an empty string. All calls share this one buffer, so a caller who needs two
	// texts must copy the first.
	fText[0] = '\0';
	ERealFormat format = ERealFormat(fData.realFormat);
	if (fData.kind == B_DOUBLE_TYPE) {
		double value;
		if (record != nullptr && record->Value(field, value))
			v2::FormatReal(float(value), format, fData.precision, fText);
	} else if (fData.kind == B_FLOAT_TYPE) {
		float value;
		if (record != nullptr && record->Value(field, value))
			v2::FormatReal(value, format, fData.precision, fText);
	} else {
		strcpy(fText, "!Supported");
	}
	return fText;
}

} // namespace v2
