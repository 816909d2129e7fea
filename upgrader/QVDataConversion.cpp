// Converting old data files into version-2 data files.
#include "QVDataConversion.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "AppDefs.h"
#include "BAlert.h"
#include "QVData.h"
#include "QVDataFile.h"
#include "QVDataRec.h"
#include "QVDataType.h"
#include "QVOldData.h"
#include "SuiteProtocol.h"
#include "UpgradeFiles.h"

// Takes each received file through a type check, reading, conversion and writing, then quits.
// RefsReceived hands each ref to _ConvertEntry, and just a file of the old type goes on to
// ConvertFile, which fills fSets. ConvertData passes fSets to WriteVersion2File together with
// ConvertSet, which is called back for one set at a time. These steps share fSets, and it has to
// be empty before the next file is read, because ReadOldSets appends. Nothing here sets fFailed
// back to false, so one failed file decides the exit status of the run.
QVDataConversion::QVDataConversion() : BApplication(kUpgraderSignature, B_SINGLE_LAUNCH)
{
	fSets.reserve(20);
}

QVDataConversion::~QVDataConversion() = default;

void QVDataConversion::RefsReceived(BMessage* refs)
{
	entry_ref ref;
	for (int32 i = 0; refs->FindRef("refs", i, &ref) == B_OK; i++) {
		fCurrentFile = ref.Path();
		try {
			_ConvertEntry(&ref);
		} catch (const std::exception& error) {
			// The exception may have left this file's sets in fSets; without the clear they would
			// be written into the next file's conversion.
			fSets.clear();
			_Tell(&ref, std::string("the conversion stopped: ") + error.what(), true);
		}
		fCurrentFile.clear();
	}
	// Posted after the loop, so a message without refs ends the program too.
	PostMessage(B_QUIT_REQUESTED);
}

void QVDataConversion::_ConvertEntry(const entry_ref* ref)
{
	switch (CheckFileType(ref)) {
	case kFileUnreadable:
		break;
	case kFileOtherType:
		(new BAlert("theAlert", "Not A Recognized FileType", "OK", nullptr, nullptr,
		            B_WIDTH_AS_USUAL, B_INFO_ALERT))
		    ->Go();
		break;
	case kFileOldType:
		ConvertFile(ref);
		break;
	}
}

void QVDataConversion::ConvertFile(const entry_ref* ref)
{
	std::string why;
	status_t status = ReadOldSets(ref, &fSets, &why);
	if (status == B_FILE_ERROR) {
		(new BAlert("OFile", "Can't Open The File", "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
		            B_INFO_ALERT))
		    ->Go();
		fprintf(stderr, "upgrader: %s: Can't Open The File\n", ref->Path().c_str());
		fFailed = true;
	} else if (status != B_OK) {
		_Tell(ref, "not converted, the file keeps its name: " + why, true);
	}
	// Reached after a failed read as well: ReadOldSets has then added no set, and ConvertData
	// returns at its empty check.
	ConvertData(ref);
}

// Every old set is deleted afterwards, whatever happened.
void QVDataConversion::ConvertData(const entry_ref* ref)
{
	if (fSets.empty())
		return;
	version2_outcome outcome = WriteVersion2File(ref, fSets, &ConvertSet);
	size_t setCount = fSets.size();
	fSets.clear();
	// Also the status when the old file can't be found by stat. Either way the file is passed over
	// without an alert, and fFailed stays as it was.
	if (outcome.status == B_FILE_EXISTS)
		return;
	if (outcome.status != B_OK) {
		_Tell(ref, "not converted: " + outcome.failure, true);
		return;
	}
	if (outcome.setsLeftOut > 0) {
		_Tell(ref,
		      "holds " + std::to_string(setCount) + " data sets, and a version-2 file takes " +
		          std::to_string(QVDataFile::kMaxSets) + ": the other " +
		          std::to_string(outcome.setsLeftOut) + " stay in " + ref->name + ".old",
		      false);
	}
	if (!outcome.typeNotWritten.empty()) {
		_Tell(ref,
		      "converted, but its type could not be written (" + outcome.typeNotWritten +
		          "); it is still known as a version-2 data file by its content",
		      false);
	}
}

void QVDataConversion::_Tell(const entry_ref* ref, const std::string& text, bool failure)
{
	fprintf(stderr, "upgrader: %s: %s\n", ref->Path().c_str(), text.c_str());
	if (failure)
		fFailed = true;
	std::string shown = ref->name + " " + text;
	(new BAlert("Conversion", shown.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
	            failure ? B_WARNING_ALERT : B_INFO_ALERT))
	    ->Go();
}

QVData* QVDataConversion::ConvertSet(QVOldData* old)
{
	auto* set = new QVData();
	for (short i = 0; i < short(old->NumFields()); i++)
		set->AddField(ConvertType(old->FieldType(i)));
	for (long i = 0; i < old->NumRecords(); i++)
		set->AddRecord(ConvertRec(old->DataRecord(i)));
	return set;
}

QVDataType* QVDataConversion::ConvertType(QVOldDataType* old)
{
	auto* type = new QVDataType(old->DataType());
	type->SetFieldName(old->FieldName());
	ERealFormat format;
	short precision;
	old->GetRealFormat(format, precision);
	type->SetRealFormat(format, precision);
	return type;
}

// A value that was valid but not in use is converted as a valid value, with
// the slot's bytes as they were.
QVDataRec* QVDataConversion::ConvertRec(QVOldDataRec* old)
{
	auto* record = new QVDataRec(short(old->NumFields()));
	record->SetRecordName(old->RecordName());
	record->SetMarkColor(old->MarkColor());
	record->SetDataStatus(old->DataStatus());
	record->SetKey(old->Key());
	for (short i = 0; i < short(old->NumFields()); i++) {
		// Value refuses a slot that is valid but not in use, so use is switched on first, which
		// changes the old record. SetUse ignores an invalid slot; Value then returns false and the
		// new slot stays as QVDataRec made it.
		old->SetUse(i, true);
		float value;
		// The float only serves the validity test; the value itself is copied below as raw bytes.
		if (!old->Value(i, value))
			continue;
		// All eight bytes: a 'DBLE' value fills the slot.
		SDataField* slot = record->GetDataField(i);
		memcpy(slot->value, old->ValueBytes(i), sizeof(slot->value));
		slot->valid = slot->use = 1;
	}
	return record;
}
