// Record list items and their archive.
#include "datamodel/QVDataItem.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "services/Formatting.h"

namespace QV_GENERATION {

// Copies one record's texts and key into fixed fields, so that the item keeps no pointer to the
// set or the record, and carries them through a message. The record constructor shortens texts by
// way of _SetText; the archive constructor takes them as they come, under the names Archive
// writes. A null set or an index without a record leaves the texts empty and the key 0.
QVDataItem::QVDataItem(QVData* set, long index) : fName{}, fXText{}, fYText{}, fSetName{}, fKey(0)
{
	QVDataRec* record = set != nullptr ? set->DataRecord(index) : nullptr;
	if (record == nullptr)
		return;
	fKey = record->Key();
	// One less than the field's 16 bytes, which leaves room for the NUL.
	_SetText(fName, sizeof(fName), record->RecordName(), 15);
	CopyText(fSetName, sizeof(fSetName), set->SetName());
	if (QVDataType* type = set->FieldType(set->XField()))
		_SetText(fXText, sizeof(fXText), type->DataString(record, set->XField()), 11);
	if (QVDataType* type = set->FieldType(set->YField()))
		_SetText(fYText, sizeof(fYText), type->DataString(record, set->YField()), 11);
}

// An archive without "qvkey" gives key 0, which no record has.
QVDataItem::QVDataItem(BMessage* archive) : fName{}, fXText{}, fYText{}, fSetName{}, fKey(0)
{
	archive->FindInt64("qvkey", &fKey);
	const char* text;
	if (archive->FindString("qvname", &text) == B_OK)
		CopyText(fName, sizeof(fName), text);
	if (archive->FindString("qvitemx", &text) == B_OK)
		CopyText(fXText, sizeof(fXText), text);
	if (archive->FindString("qvitemy", &text) == B_OK)
		CopyText(fYText, sizeof(fYText), text);
	if (archive->FindString("qvset", &text) == B_OK)
		CopyText(fSetName, sizeof(fSetName), text);
}

BArchivable* QVDataItem::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "QVDataItem"))
		return nullptr;
	return new QVDataItem(archive);
}

status_t QVDataItem::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status != B_OK)
		return status;
	into->AddString("class", "QVDataItem");
	into->AddInt64("qvkey", fKey);
	into->AddString("qvname", fName);
	into->AddString("qvitemx", fXText);
	status = into->AddString("qvitemy", fYText);
	if (status != B_OK)
		return status;
	return into->AddString("qvset", fSetName);
}

void QVDataItem::_SetText(char* field, size_t size, const char* text, int width)
{
	// CenterTruncate works in place, so it gets a copy and the record's own text stays whole; null
	// becomes an empty text.
	std::string copy = text != nullptr ? text : "";
	CenterTruncate(copy.data(), width);
	// Printing stops at the first NUL, so the string's own length, which the truncation does not
	// change, has no effect.
	snprintf(field, size, "%s", copy.c_str());
}

} // namespace QV_GENERATION
