// The reader of a version-2 data file in place, on any bytes, against the
// data model's own reading of the same bytes: the same sets read or refused,
// for the same reason, with the same records; and a set whose records look
// regular read in runs gives the records of the walk, or says the walk is
// needed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/DataFileReader.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/gen2/QVDataFile.h"
#include "services/broadcast/EDataStatus.h"

namespace {

struct SSeen
{
	int64 key;
	std::string name;
	int32 status;
	rgb_color color;
	std::vector<uint8> slots;

	bool operator==(const SSeen& other) const
	{
		return key == other.key && name == other.name && status == other.status &&
		       color == other.color && slots == other.slots;
	}
};

class Collected : public StoredRecordSink
{
public:
	bool Take(long first, const SStoredRecord* records, long count) override
	{
		if (first != long(seen.size()) + fOffset)
			__builtin_trap();
		for (long i = 0; i < count; i++) {
			const SStoredRecord& record = records[i];
			const uint8* bytes = reinterpret_cast<const uint8*>(record.slots);
			std::vector<uint8> slots;
			for (int16 s = 0; s < record.slotCount; s++)
				slots.insert(slots.end(), bytes + 16 * s, bytes + 16 * s + 10);
			seen.push_back({record.key, record.name, record.status, record.markColor, slots});
		}
		return true;
	}
	void StartAt(long first) { fOffset = first - long(seen.size()); }

	std::vector<SSeen> seen;

private:
	long fOffset = 0;
};

std::vector<SSeen> RecordsOf(const QVData& set)
{
	std::vector<SSeen> seen;
	for (long r = 0; r < set.NumRecords(); r++) {
		const QVDataRec* record = set.DataRecord(r);
		std::vector<uint8> slots;
		for (short s = 0; s < record->FieldCount(); s++) {
			const SDataField* field = record->GetDataField(s);
			slots.insert(slots.end(), field->value, field->value + 8);
			slots.push_back(field->valid);
			slots.push_back(field->use);
		}
		seen.push_back({record->Key(), record->RecordName(), int32(record->DataStatus()),
		                record->MarkColor(), slots});
	}
	return seen;
}

// The model's verdict on set `index`, as the plotters had it: read whole,
// every status known.
bool ModelReads(BPositionIO* io, const SDataFileHeader& header, short index,
                std::unique_ptr<QVData>* set, std::string* whyNot)
{
	set->reset(QVDataFile::ReadSet(io, header, index, whyNot));
	if (*set == nullptr)
		return false;
	for (long r = 0; r < (*set)->NumRecords(); r++) {
		int32 status = int32((*set)->DataRecord(r)->DataStatus());
		if (status < eDataNormal || status > eDataDeleted) {
			*whyNot = "set " + std::to_string(index) + ", record " + std::to_string(r) +
			          ": unknown status " + std::to_string(status);
			return false;
		}
	}
	return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO io(static_cast<const void*>(data), size);
	SDataFileHeader header;
	DataFileReader reader(&io);
	std::string why;
	if ((QVDataFile::ReadHeader(&io, &header) == B_OK) != (reader.ReadHeader(&why) == B_OK))
		__builtin_trap();
	for (short i = 0; i < reader.CountSets(); i++) {
		std::unique_ptr<QVData> set;
		std::string modelWhy;
		const bool modelReads = ModelReads(&io, header, i, &set, &modelWhy);
		SDataFileSetHead head;
		why.clear();
		status_t status = reader.ReadSetHead(i, &head, &why);
		Collected walked;
		if (status == B_OK)
			status = reader.WalkRecords(i, &walked, &why);
		if ((status == B_OK) != modelReads || (!modelReads && why != modelWhy))
			__builtin_trap();
		if (!modelReads)
			return 0;
		if (head.name != set->SetName() || short(head.fields.size()) != set->NumFields() ||
		    walked.seen != RecordsOf(*set))
			__builtin_trap();
		if (head.records < 0)
			continue;
		// In two runs, the second first, as threads may finish them.
		Collected runs;
		const long half = head.records / 2;
		runs.StartAt(half);
		status_t second = reader.ReadRecords(i, half, head.records - half, &runs, &why);
		Collected first;
		status_t firstStatus = reader.ReadRecords(i, 0, half, &first, &why);
		if (second == DataFileReader::kIrregular || firstStatus == DataFileReader::kIrregular)
			continue;
		if (second != B_OK || firstStatus != B_OK)
			__builtin_trap();
		first.seen.insert(first.seen.end(), runs.seen.begin(), runs.seen.end());
		if (first.seen != walked.seen)
			__builtin_trap();
	}
	return 0;
}
