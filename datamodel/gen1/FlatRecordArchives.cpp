// The flattened archives of a version-1 set's records, sized and written from
// the records themselves.
#include "datamodel/gen1/FlatRecordArchives.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "datamodel/QVData.h"
#include "datamodel/gen1/QVDataRec.h"
#include "platform/support/FlatFieldWriter.h"
#include "platform/support/Parallel.h"
#include "services/AppServices.h"

namespace v1 {

using namespace message_format;

namespace {

constexpr std::string_view kRecordsField = "qvrecs";
constexpr uint32 kRecordArchiveWhat = 'QVDr';
constexpr char kRecordClass[] = "QVDataRec";

// The flattened archive of a record of `fields` slots and a name of
// `nameLength` bytes: every entry but the name and the slots has one size.
size_t RecordArchiveSize(size_t nameLength, short fields)
{
	size_t bytes = FieldSize("class", 1, PaddedItemSize(sizeof(kRecordClass))) +
	               FieldSize("drkey", 1, sizeof(int64)) +
	               FieldSize("drname", 1, PaddedItemSize(nameLength + 1)) +
	               FieldSize("drnumf", 1, sizeof(int16)) + FieldSize("drstat", 1, sizeof(int16)) +
	               FieldSize("drmkcol", 1, sizeof(int32));
	if (fields > 0) {
		bytes += FieldSize("drdata", uint32(fields), 8 * size_t(fields)) +
		         FieldSize("drvalid", uint32(fields), size_t(fields));
	}
	return MessageSize(bytes);
}

// The entries in the order QVDataRec::Archive adds them.
void WriteRecordArchive(const QVDataRec& record, size_t nameLength, size_t size,
                        FlatFieldWriter& writer)
{
	const short fields = record.FieldCount();
	writer.Header(kRecordArchiveWhat, size);
	writer.String("class", kRecordClass, sizeof(kRecordClass) - 1);
	writer.Single("drkey", B_INT64_TYPE, int64(record.Key()));
	writer.String("drname", record.RecordName(), nameLength);
	writer.Single("drnumf", B_INT16_TYPE, int16(fields));
	writer.Single("drstat", B_INT16_TYPE, int16(record.DataStatus()));
	writer.Single("drmkcol", B_INT32_TYPE, int32(ColorToValue(record.MarkColor())));
	if (fields == 0) {
		writer.End();
		return;
	}
	writer.FieldHead("drdata", B_ANY_TYPE, true, uint32(fields), 8 * size_t(fields));
	for (short i = 0; i < fields; i++)
		writer.Put(record.ValueBytes(i), 8);
	writer.FieldHead("drvalid", B_BOOL_TYPE, true, uint32(fields), size_t(fields));
	for (short i = 0; i < fields; i++)
		writer.Put8(record.ValidField(i) ? 1 : 0);
	writer.End();
}

// Visits the records `from` to `to` - 1 a block of the list at a time.
template <typename Visit> void ForRecords(const QVData& set, long from, long to, Visit visit)
{
	while (from < to) {
		long count;
		QVDataRec* const* run = set.RecordRun(from, &count);
		count = std::min(count, to - from);
		for (long i = 0; i < count; i++)
			visit(*run[i]);
		from += count;
	}
}

} // namespace

// A set is cut into runs once there are enough records to pay for handing
// one to another thread.
FlatRecordArchives::FlatRecordArchives(const QVData& set) : fSet(set), fHeadSize(0), fSize(0)
{
	const long count = set.NumRecords();
	if (count == 0)
		return;
	constexpr long kRecordsPerRun = 50000;
	long runs = std::clamp<long>(count / kRecordsPerRun, 1, std::min<long>(ParallelThreads(), 8));
	for (long t = 0; t <= runs; t++)
		fFirst.push_back(count * t / runs);

	std::vector<size_t> bytes(size_t(runs), 0);
	ParallelForEach(size_t(runs), [&](size_t t) {
		size_t sum = 0;
		ForRecords(set, fFirst[t], fFirst[t + 1], [&sum](const QVDataRec& record) {
			sum +=
			    PaddedItemSize(RecordArchiveSize(strlen(record.RecordName()), record.FieldCount()));
		});
		bytes[t] = sum;
	});
	size_t data = 0;
	for (size_t runBytes : bytes) {
		fStart.push_back(data);
		data += runBytes;
	}
	fHeadSize = FieldSize(kRecordsField, uint32(count), 0);
	fSize = fHeadSize + data;
}

size_t FlatRecordArchives::LeastRecordSize(short fields)
{
	return PaddedItemSize(RecordArchiveSize(0, fields));
}

void FlatRecordArchives::Write(char* out) const
{
	if (fSize == 0)
		return;
	FlatFieldWriter head(out);
	head.FieldHead(kRecordsField, B_MESSAGE_TYPE, false, uint32(fSet.NumRecords()),
	               fSize - fHeadSize);
	char* data = out + fHeadSize;
	ParallelForEach(fStart.size(), [&](size_t t) {
		FlatFieldWriter writer(data + fStart[t]);
		ForRecords(fSet, fFirst[t], fFirst[t + 1], [&writer](const QVDataRec& record) {
			size_t nameLength = strlen(record.RecordName());
			size_t size = RecordArchiveSize(nameLength, record.FieldCount());
			writer.BeginItem(size);
			WriteRecordArchive(record, nameLength, size, writer);
			writer.EndItem(size);
		});
	});
}

} // namespace v1
