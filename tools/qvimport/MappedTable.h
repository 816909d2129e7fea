// A table file's bytes, mapped for reading where they lie: the pieces of a
// large table are read from the file's pages, with no copy of the whole.
#pragma once

#include <cstddef>
#include <string>

class MappedTable
{
public:
	MappedTable() = default;
	MappedTable(const MappedTable&) = delete;
	MappedTable& operator=(const MappedTable&) = delete;
	~MappedTable();

	// False for anything but a regular file of some bytes that maps, which
	// is then read as a stream is. While it is mapped, a file that another
	// program cuts shorter than it was ends the process: `cutLine` on
	// stderr and exit status 1, where reading the pages that are gone would
	// crash it. One table is mapped at a time.
	bool Map(const std::string& path, const std::string& cutLine);
	const char* Data() const { return static_cast<const char*>(fBytes); }
	size_t Size() const { return fSize; }

private:
	void* fBytes = nullptr;
	size_t fSize = 0;
};
