// Old field types.
#include "upgrader/QVOldDataType.h"

#include <cstdio>

// Reads a field type from its archive and can write it back under the same entry names. Each
// missing entry leaves a default: kind 'FLOT', name "Unknown", precision 0 and the general format.
QVOldDataType::QVOldDataType(BMessage* archive) : BArchivable(archive)
{
	int32 kind;
	// The kind is stored as a signed int32; this cast and the one in Archive keep its 32 bits
	// unchanged both ways.
	if (archive->FindInt32("qvdtype", &kind) == B_OK)
		fKind = uint32(kind);
	const char* name = nullptr;
	CopyText(fName, sizeof(fName),
	         archive->FindString("qvdtitl", &name) == B_OK ? name : "Unknown");
	int16 value = 0;
	if (archive->FindInt16("qvprec", &value) == B_OK)
		fPrecision = value;
	value = 0;
	if (archive->FindInt16("qvrtype", &value) == B_OK)
		fFormat = ERealFormat(value);
}

QVOldDataType* QVOldDataType::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "QVDataType"))
		return nullptr;
	return new QVOldDataType(archive);
}

status_t QVOldDataType::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status != B_OK)
		return status;
	into->AddString("class", "QVDataType");
	into->AddInt32("qvdtype", int32(fKind));
	into->AddString("qvdtitl", fName);
	into->AddInt16("qvprec", fPrecision);
	return into->AddInt16("qvrtype", int16(fFormat));
}

void QVOldDataType::GetRealFormat(ERealFormat& format, short& precision) const
{
	// Both outputs are always set, so ConvertType may pass uninitialised variables.
	format = fFormat;
	precision = fPrecision;
}
