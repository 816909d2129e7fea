// Version-2 data files written from records held elsewhere, a run of records
// at a time on several threads, each run at its place in the file.
#include "datamodel/DataFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/gen2/DataBlocks.h"
#include "datamodel/gen2/QVDataFile.h"
#include "datamodel/gen2/RecordRuns.h"
#include "platform/support/BDataIO.h"
#include "platform/support/Parallel.h"

namespace {

static_assert(sizeof(SStoredSlot) == sizeof(SDataField));

// The record the source gives for `index`, made as the data model stores it.
void MakeRecord(const StoredRecordSource& source, long index, std::vector<SStoredSlot>* slots,
                QVDataRec* record)
{
	std::fill(slots->begin(), slots->end(), SStoredSlot{});
	SStoredRecord given = {};
	given.name = "";
	source.Give(index, &given, slots->data());
	record->SetKey(given.key);
	SRecordData* data = record->GetData();
	memset(data->name, 0, sizeof(data->name));
	strncpy(data->name, given.name != nullptr ? given.name : "", sizeof(data->name) - 1);
	record->SetDataStatus(EDataStatus(given.status));
	record->SetMarkColor(given.markColor);
	for (short i = 0; i < record->FieldCount(); i++)
		memcpy(record->GetDataField(i), &(*slots)[size_t(i)], sizeof(SDataField));
}

// The set's records from `at`: every record of a set has the same size, so
// each run has its place before it is made.
status_t WriteRecords(const SDataFileSetToWrite& set, BPositionIO* file, off_t at, off_t* end)
{
	const short fields = short(set.head.fields.size());
	const long count = std::max(set.head.records, 0L);
	const long runs = (count + kRecordsPerRun - 1) / kRecordsPerRun;
	std::atomic<long> next{0};
	std::atomic<status_t> status{B_OK};
	size_t recordBytes = 0;
	std::mutex writing;
	const size_t tasks = std::min<size_t>(size_t(ParallelThreads()), size_t(std::max(runs, 1L)));
	// The size of a record, from one made before the runs.
	{
		QVDataRec record(fields);
		RunBytes bytes;
		record.Archive(&bytes);
		recordBytes = bytes.Size();
	}
	ParallelForEach(tasks, [&](size_t) {
		QVDataRec record(fields);
		std::vector<SStoredSlot> slots(static_cast<size_t>(fields));
		RunBytes bytes;
		for (long run = next++; run < runs && status == B_OK; run = next++) {
			const long first = run * kRecordsPerRun;
			const long last = std::min(count, first + kRecordsPerRun);
			bytes.Clear();
			for (long index = first; index < last; index++) {
				MakeRecord(*set.records, index, &slots, &record);
				record.Archive(&bytes);
			}
			std::lock_guard<std::mutex> held(writing);
			status_t wrote = WriteAllAt(file, at + off_t(size_t(first) * recordBytes),
			                            bytes.Bytes(), bytes.Size());
			if (wrote != B_OK)
				status = wrote;
		}
	});
	*end = at + off_t(size_t(count) * recordBytes);
	return status;
}

// The set's head as the data model keeps it, with no records.
std::unique_ptr<QVData> EmptySet(const SDataFileSetHead& head)
{
	auto set = std::make_unique<QVData>();
	set->SetSetName(head.name.c_str());
	for (const SFieldContents& field : head.fields) {
		auto* type = new QVDataType(field.kind);
		type->SetFieldName(field.name.c_str());
		type->SetRealFormat(ERealFormat(field.realFormat), field.precision);
		set->AddField(type);
	}
	set->SetXYZFields(head.x, head.y, head.z);
	return set;
}

} // namespace

status_t WriteDataFileSets(const std::string& path, const std::vector<SDataFileSetToWrite>& sets,
                           std::string* whyNot)
{
	if (sets.size() > size_t(QVDataFile::kMaxSets)) {
		*whyNot = std::to_string(sets.size()) + " sets, more than the " +
		          std::to_string(int(QVDataFile::kMaxSets)) + " a version-2 data file holds";
		return B_BAD_VALUE;
	}
	QVDataFile file(path.c_str());
	status_t status = file.BFile::InitCheck();
	if (status == B_OK)
		status = file.Clear();
	for (size_t i = 0; status == B_OK && i < sets.size(); i++) {
		std::unique_ptr<QVData> set = EmptySet(sets[i].head);
		status = file.AddData(set.get(), true, [&](BPositionIO* into, off_t at, off_t* end) {
			return WriteRecords(sets[i], into, at, end);
		});
	}
	if (status != B_OK)
		*whyNot = strerror_status(status);
	return status;
}
