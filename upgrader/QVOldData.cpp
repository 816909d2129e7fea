// Old data sets.
#include "upgrader/QVOldData.h"

#include <cstring>

// Rebuilds a data set from its archive, with a new key or the default name where the entry is
// absent. Entries of another class are skipped, while records that fail CheckArchive are counted,
// so that ReadOldSets can reject the whole file instead of losing them.
QVOldData::QVOldData(BMessage* archive) : BArchivable(archive), fKey(0)
{
	if (archive->FindInt64("qvkey", &fKey) != B_OK)
		fKey = QVOldDataRec::MakeKey();
	const char* name = nullptr;
	if (archive->FindString("qvname", &name) == B_OK)
		fName.assign(name, strnlen(name, 31));

	// Field types are rebuilt directly: a sub-message of another class is skipped.
	BMessage entry;
	for (int32 i = 0; archive->FindMessage("qvtypes", i, &entry) == B_OK; i++) {
		std::unique_ptr<QVOldDataType> type(QVOldDataType::Instantiate(&entry));
		if (type != nullptr)
			fTypes.push_back(std::move(type));
	}
	type_code type;
	int32 count = 0;
	if (archive->GetInfo("qvrecs", &type, &count) == B_OK)
		fRecords.reserve(size_t(count));
	std::string why;
	for (int32 i = 0; archive->FindMessage("qvrecs", i, &entry) == B_OK; i++) {
		if (!QVOldDataRec::IsRecordArchive(&entry))
			continue;
		if (QVOldDataRec::CheckArchive(&entry, &why) == B_OK) {
			fRecords.emplace_back(&entry);
		} else if (fRefusedRecords++ == 0) {
			// Only the first refusal is kept. `i` counts from 0 and includes skipped entries: if
			// entry 2 is of another class and entry 3 is bad, the text says "record 3".
			fFirstRefusal = "record " + std::to_string(i) + " " + why;
		}
	}
}

QVOldData::~QVOldData() = default;

BArchivable* QVOldData::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "QVData"))
		return nullptr;
	return new QVOldData(archive);
}

QVOldDataType* QVOldData::FieldType(short i) const
{
	return i >= 0 && i < short(fTypes.size()) ? fTypes[i].get() : nullptr;
}

QVOldDataRec* QVOldData::DataRecord(long i) const
{
	if (i < 0 || i >= long(fRecords.size()))
		return nullptr;
	// ConvertRec sets use flags through this pointer, so it cannot be const.
	return const_cast<QVOldDataRec*>(&fRecords[size_t(i)]);
}
