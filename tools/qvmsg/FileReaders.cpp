// Version-2 data files in qvmsg, read with the version-2 data model: the header
// as stored, then every set the table points at, written a record at a time.
#include "tools/qvmsg/FileReaders.h"

#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/gen2/QVDataFile.h"
#include "platform/support/BDataIO.h"
#include "tools/qvmsg/JsonWriter.h"
#include "tools/qvmsg/MessageJson.h"

using json = nlohmann::ordered_json;

// The magic 'DFv2' lies in the file little-endian.
bool IsDataFile(std::string_view bytes)
{
	// The stored bytes run from the low byte up, so the characters appear reversed. Fewer than
	// four bytes is never a match.
	return bytes.size() >= 4 && bytes.compare(0, 4, "2vFD") == 0;
}

// Four characters when all are printable, else the number.
static json CodeToJson(uint32 code)
{
	std::string text;
	// Takes the highest byte first, so 0x41424344 gives "ABCD". One byte outside 0x20 to 0x7E,
	// such as a zero, drops the text gathered so far and gives the whole code as a number.
	for (int shift = 24; shift >= 0; shift -= 8) {
		char c = char(code >> shift);
		if (c < 0x20 || c > 0x7E)
			return code;
		text.push_back(c);
	}
	return text;
}

// The hex is written whatever the kind, so the stored bytes show even where no number can be made
// of them; "value" is added for floats and doubles alone.
static json SlotToJson(const SDataField& slot, uint32 kind)
{
	json out = {{"valid", slot.valid != 0},
	            {"use", slot.use != 0},
	            {"hex", HexToJson(slot.value, sizeof(slot.value))["hex"]}};
	if (kind == B_FLOAT_TYPE) {
		float value;
		// Copied rather than read through a cast pointer, which alignment and aliasing rules could
		// forbid.
		memcpy(&value, slot.value, sizeof(value));
		out["value"] = FloatToJson(value);
	} else if (kind == B_DOUBLE_TYPE) {
		double value;
		memcpy(&value, slot.value, sizeof(value));
		out["value"] = DoubleToJson(value);
	}
	return out;
}

static json TypesToJson(const QVData& set)
{
	json types = json::array();
	for (short i = 0; i < set.NumFields(); i++) {
		QVDataType* type = set.FieldType(i);
		types.push_back({{"name", TextToJson(type->FieldName())},
		                 {"kind", CodeToJson(type->DataType())},
		                 {"precision", type->Precision()},
		                 {"format", int32(type->RealFormat())}});
	}
	return types;
}

static json RecordToJson(const QVData& set, const QVDataRec& record)
{
	rgb_color color = record.MarkColor();
	json slots = json::array();
	for (short i = 0; i < record.FieldCount(); i++) {
		// A slot without a field type gets kind 0, which is neither float nor double, so it shows
		// its hex and no "value".
		QVDataType* type = set.FieldType(i);
		slots.push_back(
		    SlotToJson(*record.GetDataField(i), type != nullptr ? type->DataType() : 0));
	}
	return {{"key", record.Key()},
	        {"name", TextToJson(record.RecordName())},
	        {"color", {color.red, color.green, color.blue, color.alpha}},
	        {"status", int32(record.DataStatus())},
	        {"slots", slots}};
}

// The set's own members are built as one JSON value, but its records are made and written one by
// one, so one record's JSON is held at a time.
static void WriteSet(const QVData& set, JsonWriter* writer)
{
	writer->BeginObject();
	writer->WriteMembers({{"key", set.Key()},
	                      {"name", TextToJson(set.SetName())},
	                      {"x", set.XField()},
	                      {"y", set.YField()},
	                      {"z", set.ZField()},
	                      {"types", TypesToJson(set)}});
	writer->Key("records");
	writer->BeginArray();
	for (long r = 0; r < set.NumRecords(); r++)
		writer->Write(RecordToJson(set, *set.DataRecord(r)));
	// Closes the records array, then the set's object; the order of the two matters only to the
	// writer's stack, which closes the innermost first.
	writer->End();
	writer->End();
}

// Nothing is printed until the header has been read, so a false return leaves `out` untouched.
// After that the result is true even when single sets cannot be read.
bool ShowDataFile(std::string_view bytes, bool asJson, FILE* out, std::string* whyNot)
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
	// The count and table as stored, not as the reader takes them.
	int16 storedCount;
	int64 end, table[QVDataFile::kMaxSets];
	// These copies rely on the header read above having succeeded, so they must stay below it.
	memcpy(&storedCount, bytes.data() + QVDataFile::kCountOffset, sizeof(storedCount));
	memcpy(&end, bytes.data() + QVDataFile::kEndOffset, sizeof(end));
	memcpy(table, bytes.data() + QVDataFile::kTableOffset, sizeof(table));

	JsonWriter writer(out, asJson ? JsonWriter::kJson : JsonWriter::kTree);
	writer.BeginObject();
	writer.WriteMembers({{"magic", "DFv2"},
	                     {"count", storedCount},
	                     {"end", end},
	                     {"table", json(std::vector<int64>(table, table + QVDataFile::kMaxSets))}});
	writer.Key("sets");
	writer.BeginArray();
	// Runs to the count the reader settled on, not to the stored one printed above.
	for (short i = 0; i < header.count; i++) {
		// Owned for one turn of the loop, so each set is freed before the next is read. One that
		// cannot be read becomes null in the array, and the sets after it keep their index.
		std::unique_ptr<QVData> set(QVDataFile::ReadSet(&io, header, i));
		if (set == nullptr)
			writer.Value(nullptr);
		else
			WriteSet(*set, &writer);
	}
	writer.End();
	writer.End();
	writer.Finish();
	return true;
}
