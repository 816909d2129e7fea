// Version-2 data files read where they lie, a run of records at a time.
#include "datamodel/DataFileReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "datamodel/gen2/DataBlocks.h"
#include "datamodel/gen2/QVDataFile.h"
#include "platform/support/BDataIO.h"
#include "services/broadcast/EDataStatus.h"

namespace {

static_assert(sizeof(SStoredSlot) == sizeof(SDataField));
static_assert(offsetof(SStoredSlot, valid) == offsetof(SDataField, valid));
static_assert(offsetof(SStoredSlot, use) == offsetof(SDataField, use));

constexpr int64 kTagSize = 4;
// The set chunk's header after its tag: key, name, X, Y, Z.
constexpr int64 kSetHeaderSize = 46;
constexpr int64 kSetNameOffset = 8;
constexpr int64 kSetRolesOffset = 40;
constexpr int64 kTypeChunk = kTagSize + int64(sizeof(STypeData));
constexpr int64 kRecordHead = kTagSize + int64(sizeof(SRecordData));
// A read of about this size at a time: large enough that the calls cost
// nothing beside the copies, small enough to stay in a core's cache.
constexpr size_t kWindowBytes = 1 << 20;
// Handed to the sink at a time by the walk.
constexpr long kWalkBatch = 1024;

bool IsTag(const uint8* bytes, uint32 tag)
{
	return memcmp(bytes, &tag, sizeof(tag)) == 0;
}

bool IsKnownStatus(int32 status)
{
	return status >= eDataNormal && status <= eDataDeleted;
}

// The view of a whole record at `bytes` (its tag first); the name's last byte
// is made its end.
SStoredRecord ViewOf(uint8* bytes)
{
	SRecordData block;
	memcpy(&block, bytes + kTagSize, sizeof(block));
	uint8* name = bytes + kTagSize + offsetof(SRecordData, name);
	name[sizeof(block.name) - 1] = '\0';
	return {block.key,        reinterpret_cast<const char*>(name),
	        block.status,     block.markColor,
	        block.fieldCount, reinterpret_cast<const SStoredSlot*>(bytes + kRecordHead)};
}

std::string UnknownStatus(short set, long record, int32 status)
{
	return "set " + std::to_string(set) + ", record " + std::to_string(record) +
	       ": unknown status " + std::to_string(status);
}

} // namespace

DataFileReader::DataFileReader(BPositionIO* file) : fFile(file)
{
}

status_t DataFileReader::ReadHeader(std::string* whyNot)
{
	fCount = 0;
	fPlaces.clear();
	off_t size = 0;
	if (fFile->GetSize(&size) != B_OK) {
		*whyNot = "its size cannot be read";
		return B_BAD_DATA;
	}
	fSize = size;
	uint8 bytes[QVDataFile::kHeaderSize];
	ssize_t got = fFile->ReadAt(0, bytes, sizeof(bytes));
	if (got >= 4 && !IsTag(bytes, uint32(QVDataFile::kMagic))) {
		*whyNot = "not a version-2 data file";
		return B_BAD_DATA;
	}
	if (got < QVDataFile::kHeaderSize) {
		*whyNot = "a version-2 data file cut short in its " + std::to_string(size) + "-byte header";
		return B_BAD_DATA;
	}
	int16 count;
	memcpy(&count, bytes + QVDataFile::kCountOffset, sizeof(count));
	fCount = std::clamp<int16>(count, 0, kMaxDataFileSets);
	memcpy(fTable, bytes + QVDataFile::kTableOffset, sizeof(int64) * size_t(fCount));
	fPlaces.assign(size_t(fCount), SSetPlace());
	return B_OK;
}

// The chunk runs to the next set's start or the file's end; the types follow
// the header while their tag does, up to one of no kind, which ends them as
// the stream form reads it.
status_t DataFileReader::ReadSetHead(short index, SDataFileSetHead* head, std::string* whyNot)
{
	*head = SDataFileSetHead();
	const std::string set = "set " + std::to_string(index);
	SSetPlace place;
	place.start = fTable[index];
	if (place.start < QVDataFile::kHeaderSize || place.start >= fSize) {
		*whyNot = set + " starts at " + std::to_string(place.start) + ", outside the file's " +
		          std::to_string(fSize) + " bytes";
		return B_BAD_DATA;
	}
	place.stop = fSize;
	for (short i = 0; i < fCount; i++) {
		if (fTable[i] > place.start)
			place.stop = std::min(place.stop, fTable[i]);
	}
	uint8 bytes[kTagSize + kSetHeaderSize] = {};
	const int64 chunk = place.stop - place.start;
	const int64 headBytes = std::min<int64>(chunk, sizeof(bytes));
	if (fFile->ReadAt(place.start, bytes, size_t(headBytes)) != ssize_t(headBytes)) {
		*whyNot = set + " cannot be read";
		return B_BAD_DATA;
	}
	if (chunk < kTagSize || !IsTag(bytes, kSetTag)) {
		*whyNot = set + " at " + std::to_string(place.start) + " is not a set chunk";
		return B_BAD_DATA;
	}
	place.headSize = kTagSize + kSetHeaderSize;
	place.records = place.stop;
	if (chunk >= place.headSize) {
		char name[32];
		memcpy(name, bytes + kTagSize + kSetNameOffset, sizeof(name));
		name[sizeof(name) - 1] = '\0';
		head->name = name;
		int16 roles[3];
		memcpy(roles, bytes + kTagSize + kSetRolesOffset, sizeof(roles));
		head->x = roles[0];
		head->y = roles[1];
		head->z = roles[2];
		place.records = place.start + place.headSize;
		uint8 type[kTypeChunk];
		while (place.stop - place.records >= kTagSize &&
		       fFile->ReadAt(place.records, type, sizeof(type)) >= kTagSize &&
		       IsTag(type, kTypeTag)) {
			if (place.stop - place.records < kTypeChunk) {
				place.records = place.stop;
				break;
			}
			STypeData stored;
			memcpy(&stored, type + kTagSize, sizeof(stored));
			place.records += kTypeChunk;
			if (stored.kind == 0)
				break;
			stored.name[sizeof(stored.name) - 1] = '\0';
			head->fields.push_back({stored.name, stored.kind, stored.precision, stored.realFormat});
			place.headSize += kTypeChunk;
		}
	}

	// Regular when the first record's slot count, taken for all, fills the
	// chunk exactly from where the types end; ReadRecords checks each record.
	uint8 first[kRecordHead];
	const int64 left = place.stop - place.records;
	if (place.records == place.start + place.headSize && left >= kRecordHead &&
	    fFile->ReadAt(place.records, first, sizeof(first)) == kRecordHead &&
	    IsTag(first, kRecordTag)) {
		int16 slots;
		memcpy(&slots, first + kTagSize + offsetof(SRecordData, fieldCount), sizeof(slots));
		int64 stride = kRecordHead + int64(sizeof(SDataField)) * slots;
		if (slots > 0 && left % stride == 0) {
			place.slots = slots;
			place.stride = stride;
			head->records = long(left / stride);
		}
	}
	fPlaces[size_t(index)] = place;
	return B_OK;
}

status_t DataFileReader::ReadRecords(short index, long first, long count, StoredRecordSink* sink,
                                     std::string* whyNot) const
{
	const SSetPlace& place = fPlaces[size_t(index)];
	if (place.stride == 0)
		return kIrregular;
	const size_t stride = size_t(place.stride);
	const long perWindow = long(std::max<size_t>(1, kWindowBytes / stride));
	std::vector<uint8> window(size_t(std::min(count, perWindow)) * stride);
	std::vector<SStoredRecord> views(size_t(std::min(count, perWindow)));
	for (long done = 0; done < count;) {
		const long now = std::min(perWindow, count - done);
		const long at = first + done;
		const size_t bytes = size_t(now) * stride;
		ssize_t got = fFile->ReadAt(place.records + int64(at) * place.stride, window.data(), bytes);
		if (got != ssize_t(bytes)) {
			*whyNot = "set " + std::to_string(index) + " cannot be read: " +
			          (got < 0 ? strerror_status(status_t(got))
			                   : std::string("the file is shorter than it was"));
			return B_BAD_DATA;
		}
		for (long i = 0; i < now; i++) {
			uint8* record = window.data() + size_t(i) * stride;
			views[size_t(i)] = ViewOf(record);
			const SStoredRecord& view = views[size_t(i)];
			if (!IsTag(record, kRecordTag) || view.slotCount != place.slots)
				return kIrregular;
			if (!IsKnownStatus(view.status)) {
				*whyNot = UnknownStatus(index, at + i, view.status);
				return B_BAD_DATA;
			}
		}
		if (!sink->Take(at, views.data(), now))
			return B_CANCELED;
		done += now;
	}
	return B_OK;
}

// The records are read as the stream form reads them: up to the first that
// has no tag, is cut short or has no slots. The chunk reads whole when they
// and the head fill it; only then does a status count, the first unknown one
// refusing the set.
status_t DataFileReader::WalkRecords(short index, StoredRecordSink* sink, std::string* whyNot) const
{
	const SSetPlace& place = fPlaces[size_t(index)];
	const std::string set = "set " + std::to_string(index);
	std::vector<uint8> window(kWindowBytes);
	int64 windowStart = place.records;
	int64 windowEnd = place.records;
	// The bytes at … at + size, in the window; false when they cannot be read.
	auto load = [&](int64 at, int64 size) {
		if (at >= windowStart && at + size <= windowEnd)
			return true;
		int64 bytes = std::min<int64>(int64(window.size()), place.stop - at);
		if (fFile->ReadAt(at, window.data(), size_t(bytes)) != ssize_t(bytes))
			return false;
		windowStart = at;
		windowEnd = at + bytes;
		return size <= bytes;
	};
	std::vector<SStoredRecord> views;
	views.reserve(kWalkBatch);
	long handed = 0;
	auto hand = [&]() {
		bool taken = views.empty() || sink->Take(handed, views.data(), long(views.size()));
		handed += long(views.size());
		views.clear();
		return taken;
	};

	int64 at = place.records;
	int64 streamSize = place.headSize;
	long firstUnknown = -1;
	int32 unknownStatus = 0;
	long record = 0;
	for (;; record++) {
		const int64 left = place.stop - at;
		if (left < kRecordHead)
			break;
		// The views point into the window: they go before it moves.
		if ((at < windowStart || at + kRecordHead > windowEnd) && !hand())
			return B_CANCELED;
		if (!load(at, kRecordHead)) {
			*whyNot = set + " cannot be read";
			return B_BAD_DATA;
		}
		uint8* bytes = window.data() + (at - windowStart);
		if (!IsTag(bytes, kRecordTag))
			break;
		int16 slots;
		memcpy(&slots, bytes + kTagSize + offsetof(SRecordData, fieldCount), sizeof(slots));
		const int64 size = kRecordHead + int64(sizeof(SDataField)) * std::max<int16>(slots, 0);
		if (slots <= 0 || size > left)
			break;
		if (at + size > windowEnd) {
			if (!hand())
				return B_CANCELED;
			if (!load(at, size)) {
				*whyNot = set + " cannot be read";
				return B_BAD_DATA;
			}
			bytes = window.data() + (at - windowStart);
		}
		views.push_back(ViewOf(bytes));
		if (firstUnknown < 0 && !IsKnownStatus(views.back().status)) {
			firstUnknown = record;
			unknownStatus = views.back().status;
		}
		if (views.size() == size_t(kWalkBatch) && !hand())
			return B_CANCELED;
		at += size;
		streamSize += size;
	}
	const int64 chunk = place.stop - place.start;
	if (streamSize != chunk) {
		*whyNot = set +
		          " does not read whole: " + std::to_string(chunk - std::min(chunk, streamSize)) +
		          " bytes after its last whole record";
		return B_BAD_DATA;
	}
	if (firstUnknown >= 0) {
		*whyNot = UnknownStatus(index, firstUnknown, unknownStatus);
		return B_BAD_DATA;
	}
	return hand() ? B_OK : B_CANCELED;
}
