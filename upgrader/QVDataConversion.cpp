// Converting old data files into version-2 data files.
#include "QVDataConversion.h"

#include "AppDefs.h"
#include "BAlert.h"
#include "QVData.h"
#include "QVDataRec.h"
#include "QVDataType.h"
#include "QVOldData.h"
#include "UpgradeFiles.h"

QVDataConversion::QVDataConversion()
    : BApplication("application/x_Quorvel.VadeZaro", B_SINGLE_LAUNCH)
{
	fSets.reserve(20);
}

QVDataConversion::~QVDataConversion() = default;

void QVDataConversion::RefsReceived(BMessage* refs)
{
	entry_ref ref;
	for (int32 i = 0; refs->FindRef("refs", i, &ref) == B_OK; i++) {
		switch (CheckFileType(&ref)) {
		case kFileUnreadable:
			break;
		case kFileOtherType:
			(new BAlert("theAlert", "Not A Recognized FileType", "OK", nullptr, nullptr,
			            B_WIDTH_AS_USUAL, B_INFO_ALERT))
			    ->Go();
			break;
		case kFileOldType:
			ConvertFile(&ref);
			break;
		}
	}
	PostMessage(B_QUIT_REQUESTED);
}

void QVDataConversion::ConvertFile(const entry_ref* ref)
{
	if (!ReadOldSets(ref, &fSets)) {
		(new BAlert("OFile", "Can't Open The File", "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
		            B_INFO_ALERT))
		    ->Go();
	}
	ConvertData(ref);
}

// Every old set is deleted afterwards, whatever happened.
void QVDataConversion::ConvertData(const entry_ref* ref)
{
	if (fSets.empty())
		return;
	WriteVersion2File(ref, fSets, &ConvertSet);
	fSets.clear();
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

// A value that was valid but not in use is converted as a valid value.
QVDataRec* QVDataConversion::ConvertRec(QVOldDataRec* old)
{
	auto* record = new QVDataRec(short(old->NumFields()));
	record->SetRecordName(old->RecordName());
	record->SetMarkColor(old->MarkColor());
	record->SetDataStatus(old->DataStatus());
	record->SetKey(old->Key());
	for (short i = 0; i < short(old->NumFields()); i++) {
		old->SetUse(i, true);
		float value;
		if (old->Value(i, value))
			record->SetFieldValue(i, value);
	}
	return record;
}
