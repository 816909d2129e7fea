// Version-2 data files in qvmsg, read with the version-2 data model: the header
// as stored, then every set the table points at.
#include "FileReaders.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "BDataIO.h"
#include "MessageJson.h"
#include "QVData.h"
#include "QVDataFile.h"
#include "QVDataRec.h"
#include "QVDataType.h"

using json = nlohmann::ordered_json;

// The magic 'DFv2' lies in the file little-endian.
bool IsDataFile(const std::string& bytes)
{
	return bytes.size() >= 4 && bytes.compare(0, 4, "2vFD") == 0;
}

// Four characters when all are printable, else the number.
static json CodeToJson(uint32 code)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8) {
		char c = char(code >> shift);
		if (c < 0x20 || c > 0x7E)
			return code;
		text.push_back(c);
	}
	return text;
}

static json SlotToJson(const SDataField& slot, uint32 kind)
{
	json out = {{"valid", slot.valid != 0},
	            {"use", slot.use != 0},
	            {"hex", HexToJson(slot.value, sizeof(slot.value))["hex"]}};
	if (kind == B_FLOAT_TYPE) {
		float value;
		memcpy(&value, slot.value, sizeof(value));
		out["value"] = FloatToJson(value);
	} else if (kind == B_DOUBLE_TYPE) {
		double value;
		memcpy(&value, slot.value, sizeof(value));
		out["value"] = DoubleToJson(value);
	}
	return out;
}

static json SetToJson(const QVData& set)
{
	json types = json::array();
	for (short i = 0; i < set.NumFields(); i++) {
		QVDataType* type = set.FieldType(i);
		types.push_back({{"name", type->FieldName()},
		                 {"kind", CodeToJson(type->DataType())},
		                 {"precision", type->Precision()},
		                 {"format", int32(type->RealFormat())}});
	}
	json records = json::array();
	for (long r = 0; r < set.NumRecords(); r++) {
		const QVDataRec* record = set.DataRecord(r);
		rgb_color color = record->MarkColor();
		json slots = json::array();
		for (short i = 0; i < record->FieldCount(); i++) {
			QVDataType* type = set.FieldType(i);
			slots.push_back(
			    SlotToJson(*record->GetDataField(i), type != nullptr ? type->DataType() : 0));
		}
		records.push_back({{"key", record->Key()},
		                   {"name", record->RecordName()},
		                   {"color", {color.red, color.green, color.blue, color.alpha}},
		                   {"status", int32(record->DataStatus())},
		                   {"slots", slots}});
	}
	return {{"key", set.Key()},  {"name", set.SetName()}, {"x", set.XField()}, {"y", set.YField()},
	        {"z", set.ZField()}, {"types", types},        {"records", records}};
}

// The indented tree of the JSON form: one "name: value" line per scalar, nested
// objects and arrays of objects indented under their name.
static void PrintTree(const json& value, const std::string& name, int depth, FILE* out)
{
	std::string indent(size_t(depth) * 2, ' ');
	bool nested = value.is_object() || (value.is_array() && !value.empty() &&
	                                    (value[0].is_object() || value[0].is_null()));
	if (!nested) {
		fprintf(out, "%s%s: %s\n", indent.c_str(), name.c_str(), value.dump().c_str());
		return;
	}
	fprintf(out, "%s%s:\n", indent.c_str(), name.c_str());
	if (value.is_object()) {
		for (const auto& [key, item] : value.items())
			PrintTree(item, key, depth + 1, out);
		return;
	}
	for (size_t i = 0; i < value.size(); i++)
		PrintTree(value[i], "[" + std::to_string(i) + "]", depth + 1, out);
}

bool ShowDataFile(const std::string& bytes, bool asJson, FILE* out, std::string* whyNot)
{
	BMemoryIO io(static_cast<const void*>(bytes.data()), bytes.size());
	SDataFileHeader header;
	status_t status = QVDataFile::ReadHeader(&io, &header);
	if (status != B_OK) {
		*whyNot = status == QVDataFile::kWrongVersion
		              ? "not a version-2 data file"
		              : "a version-2 data file cut short in its " + std::to_string(bytes.size()) +
		                    "-byte header";
		return false;
	}
	int16 storedCount;
	int64 end, table[8];
	memcpy(&storedCount, bytes.data() + 8, sizeof(storedCount));
	memcpy(&end, bytes.data() + 16, sizeof(end));
	memcpy(table, bytes.data() + 24, sizeof(table));

	json sets = json::array();
	for (short i = 0; i < header.count; i++) {
		QVData* set = QVDataFile::ReadSet(&io, header, i);
		sets.push_back(set != nullptr ? SetToJson(*set) : json());
		delete set;
	}
	json file = {{"magic", "DFv2"},
	             {"count", storedCount},
	             {"end", end},
	             {"table", json(std::vector<int64>(table, table + 8))},
	             {"sets", sets}};
	if (asJson) {
		fprintf(out, "%s\n", file.dump(2).c_str());
		return true;
	}
	for (const auto& [key, item] : file.items())
		PrintTree(item, key, 0, out);
	return true;
}
