// Converting old data files into version-2 data files.
#include "upgrader/QVDataConversion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <sys/stat.h>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/gen2/QVDataFile.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/BAlert.h"
#include "services/broadcast/SuiteProtocol.h"
#include "upgrader/QVDropWindow.h"
#include "upgrader/QVOldData.h"
#include "upgrader/UpgradeFiles.h"

// Converts the files of each batch one after another: a type check decides whether a file is
// refused or read, ReadOldSets fills fSets, and WriteVersion2File writes those sets out through
// ConvertSet. fSets has to be empty again before the next file, because reading appends to it.
// Outcomes gather in fReport, which goes to the drop window if there is one; without a window the
// program quits after the batch. ReadyToRun relies on fGotFiles being set by then when files came
// with the start.
QVDataConversion::QVDataConversion() : BApplication(kUpgraderSignature, B_SINGLE_LAUNCH)
{
	// Capacity only: the vector is still empty, and a file with more than 20 sets makes it grow.
	fSets.reserve(20);
}

QVDataConversion::~QVDataConversion() = default;

void QVDataConversion::ReadyToRun()
{
	if (fGotFiles)
		return;
	fWindow = new QVDropWindow();
	fWindow->Show();
}

void QVDataConversion::RefsReceived(BMessage* refs)
{
	fGotFiles = true;
	// Each batch reports only its own files; without this the window would list the earlier ones
	// again.
	fReport.clear();
	entry_ref ref;
	for (int32 i = 0; refs->FindRef("refs", i, &ref) == B_OK; i++) {
		fCurrentFile = ref.Path();
		try {
			_ConvertEntry(&ref);
		} catch (const std::exception& error) {
			// An exception out of the writing skips the clearing in ConvertData. Sets left here
			// would be written into the next file's conversion.
			fSets.clear();
			_Tell(&ref, std::string("the conversion stopped: ") + error.what(), true);
		}
		fCurrentFile.clear();
	}
	// No window means the files came with the start, so the work is done. With a window the
	// program keeps running, and closing that window ends it.
	if (fWindow == nullptr) {
		PostMessage(B_QUIT_REQUESTED);
		return;
	}
	BMessage report(QVDropWindow::kMsgConverted);
	for (const std::string& line : fReport)
		report.AddString("line", line.c_str());
	fWindow->PostMessage(&report);
}

void QVDataConversion::_ConvertEntry(const entry_ref* ref)
{
	std::string type;
	switch (CheckFileType(ref, &type)) {
	case kFileUnreadable: {
		struct stat info;
		// errno explains an entry that cannot be looked up. lstat does not follow links, so a link
		// whose target is gone gets the general text.
		std::string why =
		    lstat(ref->Path().c_str(), &info) != 0 ? strerror(errno) : "it cannot be read";
		_Tell(ref, "not converted: " + why, true);
		break;
	}
	case kFileOtherType:
		_Refuse(ref, "not converted: it is not an old data file (its type is " + type + ")",
		        "theAlert", "Not A Recognized FileType");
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
	if (status == B_FILE_ERROR)
		_Refuse(ref, "not converted: " + why, "OFile", "Can't Open The File");
	else if (status == B_BAD_DATA)
		_Tell(ref, "not converted, the file keeps its name: " + why, true);
	else if (status != B_OK)
		_Tell(ref, "not converted: " + why, true);
	// Reached after a failed read too: ReadOldSets then appended nothing, fSets is empty and
	// ConvertData returns at once.
	ConvertData(ref);
}

// Every old set is deleted afterwards, whatever happened.
void QVDataConversion::ConvertData(const entry_ref* ref)
{
	if (fSets.empty())
		return;
	version2_outcome outcome = WriteVersion2File(ref, fSets, &ConvertSet);
	// Taken before the sets are deleted, because the message about sets left out still needs the
	// number.
	size_t setCount = fSets.size();
	fSets.clear();
	// A ".old" file of that name is the user's, and the file is left alone.
	if (outcome.status == B_FILE_EXISTS) {
		// Goes into the report only, with no alert and no change to fFailed, so a taken ".old"
		// name does not affect the exit status.
		fReport.push_back(ref->name + " left alone: " + ref->name + ".old exists");
		return;
	}
	if (outcome.status != B_OK) {
		_Tell(ref, "not converted: " + outcome.failure, true);
		return;
	}
	fReport.push_back(ref->name + " converted; the old file is " + ref->name + ".old");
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

// Where nobody sees the alert, the line on stderr says it all.
void QVDataConversion::_Tell(const entry_ref* ref, const std::string& text, bool failure)
{
	fprintf(stderr, "upgrader: %s: %s\n", ref->Path().c_str(), text.c_str());
	// Set here and in _Refuse and not reset between batches, so one failed file decides the exit
	// status of the whole run.
	if (failure)
		fFailed = true;
	std::string shown = ref->name + " " + text;
	fReport.push_back(shown);
	if (!alerts_are_seen())
		return;
	(new BAlert("Conversion", shown.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
	            failure ? B_WARNING_ALERT : B_INFO_ALERT))
	    ->Go();
}

// Differs from _Tell in that the alert shows the fixed text `shown`, without the file's name; the
// reason in `why` reaches only stderr and the report.
void QVDataConversion::_Refuse(const entry_ref* ref, const std::string& why, const char* title,
                               const char* shown)
{
	fprintf(stderr, "upgrader: %s: %s\n", ref->Path().c_str(), why.c_str());
	fFailed = true;
	fReport.push_back(ref->name + " " + why);
	if (!alerts_are_seen())
		return;
	(new BAlert(title, shown, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))->Go();
}

// Handed to WriteVersion2File as its `convert` function, which takes ownership of the result. Both
// loops stay inside the old set's counts, so FieldType and DataRecord do not return nullptr here.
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
		// Changes the old record, and only where the slot is valid. A slot with valid 1 and use 0
		// becomes usable and is copied below; one with valid 0 stays as it is and is skipped.
		old->SetUse(i, true);
		float value;
		// Only the answer matters: the float is dropped, since it covers just part of the slot.
		if (!old->Value(i, value))
			continue;
		// All eight bytes: a 'DBLE' value fills the slot.
		SDataField* slot = record->GetDataField(i);
		memcpy(slot->value, old->ValueBytes(i), sizeof(slot->value));
		slot->valid = slot->use = 1;
	}
	return record;
}
