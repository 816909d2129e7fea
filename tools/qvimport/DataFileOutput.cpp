// The importer's version-2 data file: the table's sets built by the version-2
// data model, written under a temporary name beside the target and renamed
// once complete, so a failure leaves no file behind.
#include "tools/qvimport/DataFileOutput.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/gen2/QVDataFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/DataCache.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/BDataIO.h"
#include "platform/support/RunInParallel.h"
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
};

// The bytes of a record of `fields` fields in the set's chunk.
size_t RecordBytes(size_t fields)
{
	return 4 + sizeof(SRecordData) + sizeof(SDataField) * fields;
}

constexpr long kRowsPerRun = 1 << 15;

// Writes the records of `rows` a run at a time: several threads make the
// records of a window of runs, each run into a buffer of its own with one
// record used again for each row, and the buffers go to the file in the
// order of the rows while the next window is made. No record of the set is
// held beyond its run.
status_t WriteRecords(const STable& table, const SImportPlan& plan, const SSetRows& rows,
                      int64 firstKey, BDataIO* into, SWrittenRecords* written)
{
	const long runs = (rows.count + kRowsPerRun - 1) / kRowsPerRun;
	const size_t threads = CountImportThreads();
	const long window = long(threads) * 2;
	const short fields = short(plan.fields.size());
	struct SRun
	{
		long rows = 0;
		BMallocIO bytes;
		SRunNames names;
		long firstShortened = -1;
		int64 smallestKey = INT64_MAX;
	};
	auto make = [&](long run, SRun* made) {
		QVDataRec record(fields);
		long end = std::min(rows.count, (run + 1) * kRowsPerRun);
		made->rows = end - run * kRowsPerRun;
		made->bytes.Reserve(size_t(made->rows) * RecordBytes(size_t(fields)));
		for (long index = run * kRowsPerRun; index < end; index++) {
			long row = rows.Row(index);
			record.SetKey(firstKey + row);
			for (short field = 0; field < fields; field++)
				*record.GetDataField(field) = SDataField{};
			int64 before = made->names.shortened;
			FillRecord(table, plan, row, &record, &made->names);
			if (before == 0 && made->names.shortened > 0)
				made->firstShortened = row;
			made->smallestKey = std::min(made->smallestKey, record.Key());
			record.Archive(&made->bytes);
		}
	};
	status_t status = B_OK;
	auto flush = [&](SRun& run) {
		if (status == B_OK)
			status = into->WriteExactly(run.bytes.Buffer(), run.bytes.BufferLength());
		if (written->progress != nullptr) {
			written->progress->bytes += run.bytes.BufferLength();
			written->progress->rows += uint64(run.rows);
		}
		run.bytes = BMallocIO();
	};
	std::vector<SRun> made;
	std::vector<SRun> writing;
	for (long first = 0; first < runs && status == B_OK; first += window) {
		long count = std::min(window, runs - first);
		made = std::vector<SRun>(size_t(count));
		std::atomic<long> next{0};
		// The first thread writes the window before while the others make
		// this one; it joins them once it is done.
		RunInParallel(std::min<size_t>(threads, size_t(count) + 1), [&](size_t thread) {
			if (thread == 0) {
				for (SRun& run : writing)
					flush(run);
			}
			for (long i = next++; i < count; i = next++)
				make(first + i, &made[size_t(i)]);
		});
		for (SRun& run : made) {
			written->names.emplace_back(run.firstShortened, run.names);
			written->smallestKey = std::min(written->smallestKey, run.smallestKey);
		}
		std::swap(made, writing);
	}
	for (SRun& run : writing)
		flush(run);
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
	std::vector<SSetRows> rows = RowsOfSets(sets, long(table.CountRows()));
	for (size_t i = 0; status == B_OK && i < sets.sets.size(); i++) {
		status = file.AddData(sets.sets[i].get(), true, [&](BDataIO* into) {
			return WriteRecords(table, plan, rows[i], firstKey, into, written);
		});
	}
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

status_t WriteCachedSets(const STable& table, const SImportPlan& plan, std::string* path,
                         int64* firstKey, std::vector<std::string>* notes, std::string* whyNot)
{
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
	// Held until the program ends, when the receivers hold it themselves.
	if (HoldFile(*path) < 0) {
		*whyNot = *path + ": cannot be opened: " + strerror(errno);
		return B_ERROR;
	}
	return B_OK;
}
