// A version-2 data file of one normally distributed float field a record,
// written straight as the format lays it out, a million records at a time:
// for the benchmarks that open large files without building a set first.
#pragma once

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"
#include "platform/support/TypeConstants.h"

namespace bench {

constexpr size_t kRecordSize = 4 + 48 + 16;

template <typename T> inline void Put(std::vector<char>* bytes, size_t at, T value)
{
	memcpy(bytes->data() + at, &value, sizeof(value));
}

// The file of `records` records, one float field named "Speed" in the set
// "Bench", written a million records at a time.
inline bool WriteDataFile(const std::string& path, long records)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		return false;
	const size_t head = 88 + 4 + 46 + 48;
	std::vector<char> bytes(head, 0);
	memcpy(bytes.data(), "2vFD", 4);
	Put<int16>(&bytes, 8, 1);
	Put<int64>(&bytes, 16, int64(head + kRecordSize * size_t(records)));
	for (int i = 0; i < 8; i++)
		Put<int64>(&bytes, 24 + 8 * size_t(i), i == 0 ? 88 : -1);
	Put<uint32>(&bytes, 88, 'QVda');
	Put<int64>(&bytes, 92, 1);
	memcpy(bytes.data() + 100, "Bench", 5);
	Put<int16>(&bytes, 132, 0);
	Put<int16>(&bytes, 134, -1);
	Put<int16>(&bytes, 136, -1);
	Put<uint32>(&bytes, 138, 'QVTy');
	memcpy(bytes.data() + 142, "Speed", 5);
	Put<uint32>(&bytes, 158, B_FLOAT_TYPE);
	Put<int16>(&bytes, 170, 3);
	Put<int32>(&bytes, 174, 4);
	bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();

	std::mt19937 random{uint32(records)};
	std::normal_distribution<float> speeds(50, 10);
	constexpr long kChunk = 1000000;
	bytes.assign(kRecordSize * size_t(kChunk), 0);
	for (long first = 0; written && first < records; first += kChunk) {
		const long count = std::min(kChunk, records - first);
		for (long i = 0; i < count; i++) {
			const size_t at = kRecordSize * size_t(i);
			Put<uint32>(&bytes, at, 'QVDr');
			Put<int64>(&bytes, at + 4, 1000 + first + i);
			Put<uint32>(&bytes, at + 12, 0x000000ff);
			Put<int16>(&bytes, at + 36, 1);
			Put<uint8>(&bytes, at + 44, 1);
			Put<float>(&bytes, at + 52, speeds(random));
			Put<uint8>(&bytes, at + 60, 1);
			Put<uint8>(&bytes, at + 61, 1);
		}
		const size_t size = kRecordSize * size_t(count);
		written = fwrite(bytes.data(), 1, size, file) == size;
	}
	return fclose(file) == 0 && written;
}

} // namespace bench
