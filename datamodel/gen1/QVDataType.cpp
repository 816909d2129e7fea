// Version-1 field types and their message archive.
#include "datamodel/gen1/QVDataType.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "datamodel/gen1/QVDataRec.h"

namespace v1 {

QVDataType::QVDataType(uint32 kind)
    : fName{}, fKind(kind), fPrecision(3), fFormat(eFormatSigTrimmed), fText{}
{
}

// The copy starts with an empty text buffer of its own, so text handed out by one object is not
// overwritten when the other formats.
QVDataType::QVDataType(QVDataType& other)
    : BArchivable(), fName{}, fKind(other.fKind), fPrecision(other.fPrecision),
      fFormat(other.fFormat), fText{}
{
	memcpy(fName, other.fName, sizeof(fName));
}

// Precision and format are 0 when absent; a missing kind is 0, which nothing
// formats.
QVDataType::QVDataType(BMessage* archive) : QVDataType(uint32(0))
{
	int32 kind = 0;
	archive->FindInt32("qvdtype", &kind);
	fKind = uint32(kind);
	const char* name = nullptr;
	// Going through SetFieldName bounds a stored name of any length to the array.
	SetFieldName(archive->FindString("qvdtitl", &name) == B_OK ? name : "Unknown");
	int16 value = 0;
	fPrecision = archive->FindInt16("qvprec", &value) == B_OK ? value : 0;
	value = 0;
	fFormat = archive->FindInt16("qvrtype", &value) == B_OK ? ERealFormat(value) : ERealFormat(0);
}

BArchivable* QVDataType::Instantiate(BMessage* archive)
{
	// The class name is checked first, so an archive of another class gives nullptr; otherwise the
	// caller owns the new object.
	if (!validate_instantiation(archive, "QVDataType"))
		return nullptr;
	return new QVDataType(archive);
}

status_t QVDataType::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	into->AddString("class", "QVDataType");
	into->AddInt32("qvdtype", int32(fKind));
	into->AddString("qvdtitl", fName);
	into->AddInt16("qvprec", fPrecision);
	return into->AddInt16("qvrtype", int16(fFormat));
}

void QVDataType::SetFieldName(const char* name)
{
	std::string copy = name != nullptr ? name : "";
	// The array holds 16 bytes and a terminator: a 16-byte name stays whole, a 17-byte one is
	// shortened. The shortening edits the characters in place, hence the local copy; a null name
	// becomes empty.
	if (copy.size() >= sizeof(fName))
		CenterTruncate(copy.data(), 15);
	snprintf(fName, sizeof(fName), "%s", copy.c_str());
}

void QVDataType::SetRealFormat(ERealFormat format, short precision)
{
	fFormat = format;
	fPrecision = precision;
}

void QVDataType::AddEnum(const char*, long) const
{
}

const char* QVDataType::DataString(const QVDataRec* record, short field)
{
	fText[0] = '\0';
	// Tested before the record, so a non-float field gives this text even for a null record.
	if (fKind != B_FLOAT_TYPE) {
		strcpy(fText, "Not Supported");
		return fText;
	}
	float value;
	// Value returns the use flag, so a slot in range but not usable ends here too.
	if (record == nullptr || !record->Value(field, value)) {
		strcpy(fText, "InvalFld");
		return fText;
	}
	v1::FormatReal(value, fFormat, fPrecision, fText);
	return fText;
}

} // namespace v1
