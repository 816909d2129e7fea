// Version-2 data files.
#include "datamodel/gen2/QVDataFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/gen2/DataBlocks.h"
#include "platform/storage/BEntry.h"

namespace v2 {

namespace {

// Collects the writes of one set and passes them on in large pieces.
class BufferedWriter : public BDataIO
{
public:
	// The buffer reaches its full size here and is never filled past it, so later writes do not
	// allocate again. The target is only borrowed.
	explicit BufferedWriter(BDataIO* target) : fTarget(target) { fBuffer.reserve(kSize); }

	ssize_t Read(void*, size_t) override { return B_NOT_ALLOWED; }
	ssize_t Write(const void* buffer, size_t size) override
	{
		// Flushing before the new bytes are taken keeps them in order. With 200 KB held, a write
		// of 100 KB would pass 256 KB, so the 200 go out first and the 100 are then held.
		if (fBuffer.size() + size > kSize) {
			if (status_t status = Flush(); status != B_OK)
				return status;
		}
		// A piece this large goes straight to the target. Nothing is held at this point, as any
		// held byte would have caused the flush above.
		if (size >= kSize) {
			if (status_t status = fTarget->WriteExactly(buffer, size); status != B_OK)
				return status;
			return ssize_t(size);
		}
		const char* bytes = static_cast<const char*>(buffer);
		fBuffer.insert(fBuffer.end(), bytes, bytes + size);
		return ssize_t(size);
	}
	// There is no flush on destruction: whoever writes must call this last, or the tail of the set
	// is lost. The buffer is emptied even when the write fails, so the same bytes are not sent
	// twice.
	status_t Flush()
	{
		status_t status = B_OK;
		if (!fBuffer.empty())
			status = fTarget->WriteExactly(fBuffer.data(), fBuffer.size());
		fBuffer.clear();
		return status;
	}

private:
	static constexpr size_t kSize = 256 * 1024;
	BDataIO* fTarget;
	std::vector<char> fBuffer;
};

} // namespace

QVDataFile::QVDataFile(const char* path) : BFile(path, B_READ_WRITE | B_CREATE_FILE)
{
}

QVDataFile::QVDataFile(const entry_ref* ref) : BFile(ref, B_READ_WRITE | B_CREATE_FILE)
{
}

QVDataFile::QVDataFile(const BEntry* entry) : BFile(entry, B_READ_WRITE | B_CREATE_FILE)
{
}

status_t QVDataFile::ReadHeader(BPositionIO* io, SDataFileHeader* header)
{
	*header = SDataFileHeader();
	uint8 bytes[kHeaderSize];
	ssize_t got = io->ReadAt(0, bytes, sizeof(bytes));
	// This also catches a negative error code from the read.
	if (got < 4)
		return B_BAD_DATA;
	memcpy(&header->magic, bytes, 4);
	// The magic is judged before the length, so a short file of another kind gives kWrongVersion
	// and not B_BAD_DATA.
	if (header->magic != uint32(kMagic))
		return kWrongVersion;
	if (got < kHeaderSize)
		return B_BAD_DATA;
	int16 count;
	memcpy(&count, bytes + kCountOffset, sizeof(count));
	// A stored count of 20 becomes 8 and one of -1 becomes 0, so the table copy below stays inside
	// both arrays. Entries past the count keep their -1.
	header->count = std::clamp<int16>(count, 0, kMaxSets);
	memcpy(&header->end, bytes + kEndOffset, sizeof(header->end));
	memcpy(header->table, bytes + kTableOffset, sizeof(int64) * size_t(header->count));
	return B_OK;
}

status_t QVDataFile::InitCheck()
{
	status_t status = BFile::InitCheck();
	if (status != B_OK)
		return status;
	uint32 magic = 0;
	// Only the first four bytes are needed to pass. A file just created is empty and gives
	// kWrongVersion until Clear has run, so a writer of new files asks BFile::InitCheck instead.
	if (ReadAt(0, &magic, sizeof(magic)) != sizeof(magic) || magic != uint32(kMagic))
		return kWrongVersion;
	ReadData();
	return B_OK;
}

// A header cut short reads as a file without sets.
short QVDataFile::ReadData()
{
	// A failed read may have filled in the magic before it stopped; that alone is kept.
	if (ReadHeader(this, &fHeader) != B_OK) {
		uint32 magic = fHeader.magic;
		fHeader = SDataFileHeader();
		fHeader.magic = magic;
	}
	return fHeader.count;
}

status_t QVDataFile::_WriteHeader()
{
	// Starting from zeroes gives the gaps between the header's parts a fixed content.
	uint8 bytes[kHeaderSize] = {};
	uint32 magic = kMagic;
	memcpy(bytes, &magic, 4);
	memcpy(bytes + kCountOffset, &fHeader.count, sizeof(fHeader.count));
	memcpy(bytes + kEndOffset, &fHeader.end, sizeof(fHeader.end));
	int64 table[kMaxSets];
	// Entries past the count go out as -1 whatever the array in memory holds.
	for (int i = 0; i < kMaxSets; i++)
		table[i] = i < fHeader.count ? fHeader.table[i] : -1;
	memcpy(bytes + kTableOffset, table, sizeof(table));
	ssize_t written = WriteAt(0, bytes, sizeof(bytes));
	if (written < 0)
		return status_t(written);
	return written == ssize_t(sizeof(bytes)) ? B_OK : B_IO_ERROR;
}

status_t QVDataFile::Clear()
{
	fHeader = SDataFileHeader();
	fHeader.magic = kMagic;
	status_t status = _WriteHeader();
	// Cutting to 88 bytes drops the old sets' chunks. It is tried even when the header failed, but
	// the header's error is the one reported.
	status_t cut = SetSize(kHeaderSize);
	return status != B_OK ? status : cut;
}

// A file shorter than the header is made an empty data file first, so that the
// set can never land on the header. A failure anywhere leaves the file's bytes
// as they were.
status_t QVDataFile::AddData(const QVData* set, bool deep)
{
	return AddData(set, deep, nullptr);
}

status_t QVDataFile::AddData(const QVData* set, bool deep, const MoreRecords& more)
{
	if (fHeader.count >= kMaxSets)
		return -1;
	if (set == nullptr || BFile::InitCheck() != B_OK)
		return B_BAD_VALUE;
	off_t size = 0;
	if (GetSize(&size) != B_OK)
		return B_IO_ERROR;
	if (size < kHeaderSize) {
		Clear();
		size = kHeaderSize;
	}

	// Kept so that a failure below can put the count and table back.
	SDataFileHeader before = fHeader;
	// The old count is the new set's index: with two sets in a file of 1000 bytes, table[2]
	// becomes 1000 and the count 3.
	short index = fHeader.count++;
	fHeader.magic = kMagic;
	fHeader.table[index] = size;
	if (Seek(size, SEEK_SET) != size)
		return B_IO_ERROR;
	BufferedWriter writer(this);
	status_t status = set->Archive(&writer, deep);
	// The flush must come before Position() is read, which would otherwise leave out the bytes
	// still held in the buffer.
	if (status == B_OK)
		status = writer.Flush();
	if (status == B_OK && more) {
		off_t at = Position();
		off_t end = at;
		status = more(this, at, &end);
		// The callback may write at given places without moving the file position, so it is set to
		// the end here for the header to record.
		if (status == B_OK && Seek(end, SEEK_SET) != end)
			status = B_IO_ERROR;
	}
	if (status == B_OK) {
		// The header is written last: until then the one on disk describes only the earlier sets.
		fHeader.end = Position();
		status = _WriteHeader();
	}
	// A header that could not be written leaves the old one, which does not
	// know the set's bytes: they go too.
	if (status != B_OK) {
		fHeader = before;
		SetSize(size);
	}
	return status;
}

QVData* QVDataFile::ReadSet(BPositionIO* io, const SDataFileHeader& header, short index,
                            std::string* whyNot)
{
	auto refuse = [whyNot](const std::string& why) -> QVData* {
		if (whyNot != nullptr)
			*whyNot = why;
		return nullptr;
	};
	if (index < 0 || index >= header.count)
		return refuse("there is no set " + std::to_string(index));
	off_t size;
	if (io->GetSize(&size) != B_OK)
		return refuse("its size cannot be read");
	int64 start = header.table[index];
	if (start < kHeaderSize || start >= size) {
		return refuse("set " + std::to_string(index) + " starts at " + std::to_string(start) +
		              ", outside the file's " + std::to_string(size) + " bytes");
	}
	// The chunk ends at the nearest higher offset, as the table need not be in rising order. With
	// offsets 88, 500 and 300 in 900 bytes, set 0 ends at 300 and set 1 at 900.
	int64 stop = size;
	for (short i = 0; i < header.count; i++) {
		if (header.table[i] > start)
			stop = std::min(stop, header.table[i]);
	}
	std::vector<char> chunk(size_t(stop - start));
	if (io->ReadAt(start, chunk.data(), chunk.size()) != ssize_t(chunk.size()))
		return refuse("set " + std::to_string(index) + " cannot be read");
	BMemoryIO stream(static_cast<const void*>(chunk.data()), chunk.size());
	auto set = std::make_unique<QVData>(&stream);
	// Without `whyNot` the caller gets whatever could be read, even from a damaged chunk; the
	// checks below are for callers that want it whole.
	if (whyNot == nullptr)
		return set.release();
	uint32 tag = kSetTag;
	if (chunk.size() < sizeof(tag) || memcmp(chunk.data(), &tag, sizeof(tag)) != 0)
		return refuse("set " + std::to_string(index) + " at " + std::to_string(start) +
		              " is not a set chunk");
	// A record cut short ends the records as the end of the chunk does: only
	// the size of what was read tells them apart.
	if (set->StreamSize() != chunk.size()) {
		// The sizes are unsigned, so the minimum keeps the difference from wrapping. A chunk of
		// 1000 bytes with 960 read reports 40.
		return refuse("set " + std::to_string(index) + " does not read whole: " +
		              std::to_string(chunk.size() - std::min(chunk.size(), set->StreamSize())) +
		              " bytes after its last whole record");
	}
	return set.release();
}

QVData* QVDataFile::GetSet(short index)
{
	// Works from the header in memory, as last read or written, and passes no `whyNot`, so a
	// partly readable set is still given.
	return ReadSet(this, fHeader, index);
}

void QVDataFile::ShowFileAlert(long code)
{
	if (code == kWrongVersion)
		ShowDataAlert("alert", "File Version Not Compatable");
	else if (code == kCannotInitialize)
		ShowDataAlert("alert", "File Can't Be Initialized");
}

} // namespace v2
