// Version-2 data files byte by byte.
#include "tests/common/DataFileBytes.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds a version-2 data file in memory from sets that a test describes. DataFileBytes lays down
// a zeroed header, then appends each set's SetChunk, which is a set header, one type block per
// field and one block per record. Blocks start as zeros and are filled at fixed offsets, so bytes
// nobody writes stay zero. DataFileSetOffset measures the same chunks, so its answers match the
// file's set table.
constexpr size_t kHeaderSize = 88;
constexpr size_t kSetHeaderSize = 50;
constexpr size_t kTypeSize = 48;
constexpr size_t kRecordHeadSize = 52;
constexpr size_t kSlotSize = 16;

// Copies the value in the machine's own byte order; memcpy because many offsets are unaligned,
// such as an int64 at 4. The bytes must already reach at + sizeof(value).
template <typename T> void Put(std::string* bytes, size_t at, T value)
{
	memcpy(bytes->data() + at, &value, sizeof(value));
}

// Cuts the text to size - 1 bytes, so the zero already there ends it: a 16-byte name keeps at most
// 15.
void PutText(std::string* bytes, size_t at, const std::string& text, size_t size)
{
	memcpy(bytes->data() + at, text.data(), std::min(text.size(), size - 1));
}

std::string SetChunk(const SDataFileSet& set)
{
	std::string chunk(kSetHeaderSize, '\0');
	Put<uint32>(&chunk, 0, 'QVda');
	Put<int64>(&chunk, 4, 1000 + int64(set.records.size()));
	PutText(&chunk, 12, set.name, 32);
	Put<int16>(&chunk, 44, set.x);
	Put<int16>(&chunk, 46, set.y);
	Put<int16>(&chunk, 48, set.z);
	for (const SDataFileField& field : set.fields) {
		std::string type(kTypeSize, '\0');
		Put<uint32>(&type, 0, 'QVTy');
		PutText(&type, 4, field.name, 16);
		Put<uint32>(&type, 4 + 16, field.kind);
		Put<int16>(&type, 4 + 28, field.precision);
		Put<int32>(&type, 4 + 32, field.realFormat);
		chunk += type;
	}
	for (const SDataFileRecord& record : set.records) {
		// A record's size follows its values: three give 52 + 3 * 16 = 100 bytes.
		std::string bytes(kRecordHeadSize + kSlotSize * record.values.size(), '\0');
		Put<uint32>(&bytes, 0, 'QVDr');
		Put<int64>(&bytes, 4, record.key);
		Put<rgb_color>(&bytes, 4 + 8, record.markColor);
		PutText(&bytes, 4 + 12, record.name, 16);
		Put<int16>(&bytes, 4 + 32, int16(record.values.size()));
		Put<int32>(&bytes, 4 + 36, record.status);
		Put<uint8>(&bytes, 4 + 40, record.values.empty() ? 0 : 1);
		for (size_t i = 0; i < record.values.size(); i++) {
			size_t at = kRecordHeadSize + kSlotSize * i;
			memcpy(bytes.data() + at, record.values[i].value, 8);
			Put<uint8>(&bytes, at + 8, record.values[i].valid ? 1 : 0);
			Put<uint8>(&bytes, at + 9, record.values[i].use ? 1 : 0);
		}
		chunk += bytes;
	}
	return chunk;
}

} // namespace

// The float fills the first four value bytes; the other four stay zero.
SDataFileSlot FloatSlot(float value, bool use)
{
	SDataFileSlot slot;
	memcpy(slot.value, &value, sizeof(value));
	slot.use = use;
	return slot;
}

SDataFileSlot DoubleSlot(double value, bool use)
{
	SDataFileSlot slot;
	memcpy(slot.value, &value, sizeof(value));
	slot.use = use;
	return slot;
}

SDataFileSlot InvalidSlot()
{
	SDataFileSlot slot;
	slot.valid = false;
	slot.use = false;
	return slot;
}

std::string DataFileBytes(const std::vector<SDataFileSet>& sets)
{
	std::string bytes(kHeaderSize, '\0');
	Put<uint32>(&bytes, 0, 'DFv2');
	Put<int16>(&bytes, 8, int16(sets.size()));
	// The table holds eight offsets, 24 + 8 * 8 = 88, so at most eight sets fit; -1 marks an
	// unused entry.
	for (size_t i = 0; i < 8; i++)
		Put<int64>(&bytes, 24 + 8 * i, -1);
	for (size_t i = 0; i < sets.size(); i++) {
		// Taken before the chunk is appended, so the size so far is where the set starts: 88 for
		// the first.
		Put<int64>(&bytes, 24 + 8 * i, int64(bytes.size()));
		bytes += SetChunk(sets[i]);
	}
	Put<int64>(&bytes, 16, sets.empty() ? -1 : int64(bytes.size()));
	return bytes;
}

// Needs index <= sets.size(); the size itself gives the file's end. A first set with one field and
// one record of two values takes 50 + 48 + 84 = 182 bytes, so set 1 starts at 270.
size_t DataFileSetOffset(const std::vector<SDataFileSet>& sets, size_t index)
{
	size_t offset = kHeaderSize;
	for (size_t i = 0; i < index; i++)
		offset += SetChunk(sets[i]).size();
	return offset;
}
