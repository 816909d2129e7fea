// The importer's version-2 data file: the table's sets built by the version-2
// data model, written under a temporary name beside the target and renamed
// once complete, so a failure leaves no file behind.
#include "tools/qvimport/DataFileOutput.h"

#include <algorithm>
#include <cassert>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/gen2/QVDataFile.h"
#include "datamodel/gen2/RecordRuns.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/DataCache.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/BDataIO.h"
#include "platform/support/Parallel.h"
#include "tools/common/ToolInput.h"
#include "tools/qvimport/ImportProgress.h"
#include "tools/qvimport/TableSets.h"

namespace {

// The rows of a set whose records are written: all of the table's, or those
// a grouping column gives the set.
struct SSetRows
{
	long count = 0;
	// Empty for every row of the table in order.
	std::vector<long> rows;

	long Row(long index) const { return rows.empty() ? index : rows[size_t(index)]; }
};

// What the written records give the caller: the record names shortened, by
// the first row of each run, and the smallest key.
struct SWrittenRecords
{
	std::vector<std::pair<long, SRunNames>> names;
	int64 smallestKey = INT64_MAX;
	// Counts the records as they reach the file, when progress is shown.
	SProgressCounts* progress = nullptr;
	// The file, for its writes to start toward the disk as they are made, so
	// that the flush at the end has little left to wait for; -1 for none.
	int flushing = -1;
};

// The bytes of a record of `fields` fields in the set's chunk.
size_t RecordBytes(size_t fields)
{
	return 4 + sizeof(SRecordData) + sizeof(SDataField) * fields;
}

// The record of `row` as FillRecord makes it for a table without record-name
// and key columns: its name "Row 12" fits whole, so it is written in place.
// False, with nothing done, for a name too long to fit.
bool FillNumberedRecord(const STable& table, const SImportPlan& plan, long row, QVDataRec* record)
{
	SRecordData* data = record->GetData();
	char name[sizeof(data->name)] = "Row ";
	// 14 bytes at most, as SetRecordName keeps them.
	if (std::to_chars(name + 4, name + 14, row + 1).ec != std::errc())
		return false;
	memcpy(data->name, name, sizeof(name));
	for (size_t field = 0; field < plan.fields.size(); field++) {
		float value = table.columns[size_t(plan.fields[field])].numbers[size_t(row)];
		if (!std::isnan(value))
			record->SetFieldValue(short(field), value);
	}
	return true;
}

// Writes the records of `rows` from `at`, a run of rows at a time on several
// threads: every record of the set has the same size, so each run has its
// place in the file before it is made. A task for each thread takes run after
// run, making them in a buffer of its own with one record used again for
// each row; no record of the set is held beyond its run.
status_t WriteRecords(const STable& table, const SImportPlan& plan, const SSetRows& rows,
                      int64 firstKey, BPositionIO* file, off_t at, off_t* end,
                      SWrittenRecords* written)
{
	const short fields = short(plan.fields.size());
	const size_t recordBytes = RecordBytes(size_t(fields));
	const long runs = (rows.count + kRecordsPerRun - 1) / kRecordsPerRun;
	const size_t tasks = std::min<size_t>(ParallelThreads(), size_t(std::max(runs, 1L)));
	struct SRun
	{
		SRunNames names;
		long firstShortened = -1;
		int64 smallestKey = INT64_MAX;
	};
	std::vector<SRun> made(static_cast<size_t>(runs));
	const bool numbered = plan.label < 0 && plan.key < 0;
	std::atomic<long> next{0};
	std::atomic<status_t> status{B_OK};
	// One write at a time: the file's writes take its lock in turn anyway,
	// and threads that wait for it spin.
	std::mutex writing;
	ParallelForEach(tasks, [&](size_t) {
		QVDataRec record(fields);
		RunBytes bytes;
		bytes.Reserve(size_t(kRecordsPerRun) * recordBytes);
		for (long run = next++; run < runs && status == B_OK; run = next++) {
			SRun& into = made[size_t(run)];
			long first = run * kRecordsPerRun;
			long last = std::min(rows.count, first + kRecordsPerRun);
			bytes.Clear();
			for (long index = first; index < last; index++) {
				long row = rows.Row(index);
				record.SetKey(firstKey + row);
				for (short field = 0; field < fields; field++)
					*record.GetDataField(field) = SDataField{};
				if (!numbered || !FillNumberedRecord(table, plan, row, &record)) {
					int64 before = into.names.shortened;
					FillRecord(table, plan, row, &record, &into.names);
					if (before == 0 && into.names.shortened > 0)
						into.firstShortened = row;
				}
				into.smallestKey = std::min(into.smallestKey, record.Key());
				record.Archive(&bytes);
			}
			assert(bytes.Size() == size_t(last - first) * recordBytes &&
			       "every record of a set has the same size");
			off_t place = at + off_t(size_t(first) * recordBytes);
			std::unique_lock<std::mutex> held(writing);
			status_t wrote = WriteAllAt(file, place, bytes.Bytes(), bytes.Size());
			held.unlock();
			// A failure here shows in the flush that follows.
			if (wrote == B_OK && written->flushing >= 0)
				sync_file_range(written->flushing, place, off_t(bytes.Size()),
				                SYNC_FILE_RANGE_WRITE);
			if (wrote != B_OK)
				status = wrote;
			if (written->progress != nullptr) {
				written->progress->bytes += bytes.Size();
				written->progress->rows += uint64(last - first);
			}
		}
	});
	for (SRun& run : made) {
		written->names.emplace_back(run.firstShortened, std::move(run.names));
		written->smallestKey = std::min(written->smallestKey, run.smallestKey);
	}
	*end = at + off_t(size_t(rows.count) * recordBytes);
	return status;
}

// The rows of each set, in the order of the table.
std::vector<SSetRows> RowsOfSets(const SEmptySets& sets, long rows)
{
	std::vector<SSetRows> of(sets.sets.size());
	if (sets.setOfRow.empty()) {
		if (!of.empty())
			of[0].count = rows;
		return of;
	}
	for (long row = 0; row < rows; row++)
		of[sets.setOfRow[size_t(row)]].rows.push_back(row);
	for (SSetRows& set : of)
		set.count = long(set.rows.size());
	return of;
}

// The sets of the table, each with its records made as they are written.
status_t WriteSets(const std::string& path, const STable& table, const SImportPlan& plan,
                   int64 firstKey, const SEmptySets& sets, SWrittenRecords* written)
{
	QVDataFile file(path.c_str());
	status_t status = file.BFile::InitCheck();
	if (status != B_OK)
		return status;
	status = file.Clear();
	written->flushing = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	std::vector<SSetRows> rows = RowsOfSets(sets, long(table.CountRows()));
	for (size_t i = 0; status == B_OK && i < sets.sets.size(); i++) {
		status =
		    file.AddData(sets.sets[i].get(), true, [&](BPositionIO* into, off_t at, off_t* end) {
			    return WriteRecords(table, plan, rows[i], firstKey, into, at, end, written);
		    });
	}
	if (written->flushing >= 0)
		close(written->flushing);
	written->flushing = -1;
	return status;
}

// The data reaches the disk before the name does; the type is an attribute
// the file system may not keep, and the file's magic types it then.
bool WriteSetsFile(const std::string& out, TemporaryFile& file, const STable& table,
                   const SImportPlan& plan, const SEmptySets& sets, int64 firstKey,
                   SWrittenRecords* written, std::string* whyNot)
{
	if (sets.sets.size() > size_t(QVDataFile::kMaxSets)) {
		*whyNot = out + ": " + std::to_string(sets.sets.size()) + " sets, more than the " +
		          std::to_string(int(QVDataFile::kMaxSets)) + " a version-2 data file holds";
		return false;
	}
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = WriteSets(file.Path(), table, plan, firstKey, sets, written);
	if (status == B_OK)
		status = file.Finish();
	if (status == B_OK) {
		BNode node(file.Path().c_str());
		BNodeInfo info(&node);
		info.SetType(kDataFileType);
		status = file.Target().empty() ? file.Replace(out) : file.Replace();
	}
	if (status == B_OK)
		return true;
	*whyNot = out + ": cannot be written: " + strerror_status(status);
	return false;
}

// The record names shortened, in the order of the rows.
std::vector<std::string> NotesOf(SEmptySets& sets, SWrittenRecords& written)
{
	std::stable_sort(written.names.begin(), written.names.end(),
	                 [](const auto& a, const auto& b) { return a.first < b.first; });
	std::vector<SRunNames> runs;
	for (auto& [row, names] : written.names)
		runs.push_back(std::move(names));
	std::vector<std::string> notes = std::move(sets.notes);
	NoteRecordNames(runs, &notes);
	return notes;
}

} // namespace

bool WriteDataFile(const SImportCommand& command, const STable& table, const SImportPlan& plan)
{
	long rows = long(table.CountRows());
	int64 firstKey = rows > 0 ? QVDataRec::MakeKeys(rows) : 0;
	SEmptySets sets = MakeEmptySets(table, plan);
	TemporaryFile file(command.out);
	std::string whyNot;
	SWrittenRecords written;
	written.progress = BeginProgressStep(
	    "writing", command.out, uint64(rows) * RecordBytes(plan.fields.size()), uint64(rows));
	bool done = WriteSetsFile(command.out, file, table, plan, sets, firstKey, &written, &whyNot);
	EndProgressStep();
	ReportNotes(command, NotesOf(sets, written));
	if (done)
		return true;
	ImportError(whyNot);
	return false;
}

status_t WriteCachedSets(const STable& table, const SImportPlan& plan, std::string* path, int* held,
                         int64* firstKey, std::vector<std::string>* notes, std::string* whyNot)
{
	*held = -1;
	std::string folder;
	status_t status = DataCacheFolder(&folder, whyNot);
	if (status != B_OK)
		return status;
	RemoveUnusedCacheFiles(folder, time(nullptr));
	long rows = long(table.CountRows());
	int64 keys = rows > 0 ? QVDataRec::MakeKeys(rows) : 0;
	SEmptySets sets = MakeEmptySets(table, plan);
	*path = NewCacheFilePath(folder);
	SWrittenRecords written;
	{
		TemporaryFile file(folder, 0600, kHandedOver);
		bool done = WriteSetsFile(*path, file, table, plan, sets, keys, &written, whyNot);
		if (notes != nullptr)
			*notes = NotesOf(sets, written);
		if (!done)
			return B_ERROR;
	}
	*firstKey = written.smallestKey;
	// Held until the sets are sent, when the receivers hold it themselves.
	*held = HoldFile(*path);
	if (*held < 0) {
		*whyNot = *path + ": cannot be opened: " + strerror(errno);
		return B_ERROR;
	}
	return B_OK;
}
