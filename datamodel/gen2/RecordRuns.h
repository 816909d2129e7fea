// What the writers of a version-2 data file's records share: records are
// made a run at a time on several threads, each run back to back in a buffer
// of its thread's, then written at its place in the file, since every record
// of a set has the same size.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/support/BDataIO.h"

constexpr long kRecordsPerRun = 1 << 15;

// A run's records, back to back, in a buffer that grows and is used again
// for the thread's next run.
class RunBytes : public BDataIO
{
public:
	ssize_t Read(void*, size_t) override { return B_NOT_ALLOWED; }
	ssize_t Write(const void* bytes, size_t size) override
	{
		if (fSize + size > fBytes.size())
			fBytes.resize(std::max(fBytes.size() * 2, fSize + size));
		memcpy(fBytes.data() + fSize, bytes, size);
		fSize += size;
		return ssize_t(size);
	}
	void Reserve(size_t size) { fBytes.resize(std::max(fBytes.size(), size)); }
	void Clear() { fSize = 0; }
	const char* Bytes() const { return fBytes.data(); }
	size_t Size() const { return fSize; }

private:
	std::vector<char> fBytes;
	size_t fSize = 0;
};

// Writes `size` bytes at `at`, over short writes.
inline status_t WriteAllAt(BPositionIO* file, off_t at, const void* bytes, size_t size)
{
	const char* from = static_cast<const char*>(bytes);
	while (size > 0) {
		ssize_t moved = file->WriteAt(at, from, size);
		if (moved <= 0)
			return moved < 0 ? status_t(moved) : B_IO_ERROR;
		at += moved;
		from += moved;
		size -= size_t(moved);
	}
	return B_OK;
}
