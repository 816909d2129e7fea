// Building small data sets for the tests of both generations.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"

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

// A set of float fields "F0", "F1", … and records that `fill(record, r)`
// sets up.
inline QVData* BuiltSet(const char* name, short fields, long records,
                        const std::function<void(QVDataRec*, long)>& fill)
{
	auto* set = new QVData;
	set->SetSetName(name);
	for (short f = 0; f < fields; f++) {
		auto* type = new QVDataType(B_FLOAT_TYPE);
		char fieldName[8];
		snprintf(fieldName, sizeof(fieldName), "F%d", f);
		type->SetFieldName(fieldName);
		set->AddField(type);
	}
	for (long r = 0; r < records; r++) {
		auto* record = new QVDataRec(fields);
		if (fill)
			fill(record, r);
		set->AddRecord(record);
	}
	return set;
}

struct ArchiveCase
{
	const char* what;
	std::function<QVData*()> make;
};

// Sets whose archives differ in every way a record's archive can: names of
// every length, invalid slots, statuses and colours, slot counts from none to
// more than a record keeps in itself, and enough records for several threads.
inline std::vector<ArchiveCase> ArchiveCases()
{
	auto values = [](QVDataRec* record, long r) {
		for (short f = 0; f < record->FieldCount(); f++)
			record->SetFieldValue(f, float(r) * 0.5f + float(f));
	};
	return {
	    {"no fields, no records", [] { return new QVData; }},
	    {"fields, no records", [] { return BuiltSet("Empty", 3, 0, nullptr); }},
	    {"one record of one field",
	     [] {
		     return BuiltSet("One", 1, 1, [](QVDataRec* r, long) { r->SetFieldValue(0, 2.5f); });
	     }},
	    {"records of no fields", [] { return BuiltSet("Bare", 0, 10, nullptr); }},
	    {"names of every length",
	     [] {
		     return BuiltSet("Names", 2, 18, [](QVDataRec* record, long r) {
			     record->SetRecordName(std::string(size_t(r), char('a' + r)).c_str());
			     record->SetFieldValue(short(r % 2), float(r));
		     });
	     }},
	    {"invalid values",
	     [] {
		     return BuiltSet("Gaps", 3, 16, [](QVDataRec* record, long r) {
			     for (short f = 0; f < 3; f++) {
				     if ((r >> f) & 1)
					     record->SetFieldValue(f, float(-r));
			     }
			     record->SetUse(0, false);
		     });
	     }},
	    {"marks, statuses and colours",
	     [] {
		     QVData* set = BuiltSet("Marked", 2, 12, [](QVDataRec* record, long r) {
			     record->SetFieldValue(0, float(r));
			     record->SetDataStatus(EDataStatus(r % 4));
			     record->SetMarkColor(rgb_color{uint8(r * 20), uint8(255 - r), uint8(r), 255});
		     });
		     set->SetXYZFields(1, 0, -1);
		     return set;
	     }},
	    {"several fields", [values] { return BuiltSet("Wide", 3, 7, values); }},
	    {"more fields than a record holds in itself",
	     [values] {
		     QVData* set = BuiltSet(std::string(40, 'w').c_str(), 40, 5, values);
		     set->SetXYZFields(39, 2, 17);
		     return set;
	     }},
	    {"many records",
	     [] {
		     return BuiltSet("Many", 2, 260003, [](QVDataRec* record, long r) {
			     record->SetFieldValue(0, float(r) / 3);
			     if (r % 5 != 0)
				     record->SetFieldValue(1, float(r % 1000));
			     char recordName[16];
			     snprintf(recordName, sizeof(recordName), "R%ld", r);
			     if (r % 7 == 0)
				     record->SetRecordName(recordName);
			     if (r % 11 == 0)
				     record->SetDataStatus(eDataMarked);
		     });
	     }},
	};
}

} // namespace test
