// Building small data sets for the tests of both generations.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "QVData.h"
#include "QVDataRec.h"
#include "QVDataType.h"

namespace test {

// A set of float fields named after `fields`, one record per row of `rows`
// (names "R0", "R1", …), every value valid.
inline QVData* MakeSet(const char* name, std::initializer_list<const char*> fields,
                       const std::vector<std::vector<float>>& rows)
{
	QVData* set = new QVData;
	set->SetSetName(name);
	for (const char* field : fields) {
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(field);
		set->AddField(type);
	}
	for (size_t r = 0; r < rows.size(); r++) {
		QVDataRec* record = new QVDataRec(short(fields.size()));
		record->SetRecordName(('R' + std::to_string(r)).c_str());
		for (size_t f = 0; f < rows[r].size(); f++)
			record->SetFieldValue(short(f), rows[r][f]);
		set->AddRecord(record);
	}
	return set;
}

// A record of one empty slot with the given key.
inline QVDataRec* RecordWithKey(int64 key)
{
#if QV_DATAMODEL_GENERATION >= 2
	QVDataRec* record = new QVDataRec(short(1));
	record->SetKey(key);
	return record;
#else
	BMessage archive;
	archive.AddString("class", "QVDataRec");
	archive.AddInt64("drkey", key);
	archive.AddInt16("drnumf", 1);
	archive.AddData("drdata", B_ANY_TYPE, "\0\0\0\0\0\0\0", 8, true);
	archive.AddBool("drvalid", false);
	return new QVDataRec(&archive);
#endif
}

inline std::vector<int64> Keys(const QVData& set)
{
	std::vector<int64> keys;
	for (long i = 0; i < set.NumRecords(); i++)
		keys.push_back(set.DataRecord(i)->Key());
	return keys;
}

inline std::vector<std::string> FieldNames(const QVData& set)
{
	std::vector<std::string> names;
	for (short i = 0; i < set.NumFields(); i++)
		names.push_back(set.FieldType(i)->FieldName());
	return names;
}

// The float in slot `field` of every record, NaN where it is not usable.
inline std::vector<float> Column(const QVData& set, short field)
{
	std::vector<float> values;
	for (long i = 0; i < set.NumRecords(); i++) {
		float value;
		values.push_back(set.DataRecord(i)->Value(field, value) ? value : -999.0f);
	}
	return values;
}

// The names, types and counts of a message's fields in the order they were
// created: "drkey:LLNGx1".
inline std::vector<std::string> Layout(const BMessage& message)
{
	std::vector<std::string> layout;
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		char code[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
		layout.push_back(std::string(name) + ":" + code + "x" + std::to_string(count));
	}
	return layout;
}

} // namespace test
