// The fuzz input as a file that a reader opens by name: a file in memory,
// named through its descriptor's entry in /proc and filled anew for each input.
#pragma once

#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/support/entry_ref.h"

class MemoryFile
{
public:
	MemoryFile() : fFd(memfd_create("fuzz-input", MFD_CLOEXEC)) {}
	~MemoryFile() { close(fFd); }
	MemoryFile(const MemoryFile&) = delete;
	MemoryFile& operator=(const MemoryFile&) = delete;

	// The file holds exactly `data` once this returns.
	entry_ref Fill(const uint8_t* data, size_t size)
	{
		if (ftruncate(fFd, 0) != 0)
			__builtin_trap();
		for (size_t done = 0; done < size;) {
			ssize_t written = pwrite(fFd, data + done, size - done, off_t(done));
			if (written <= 0)
				__builtin_trap();
			done += size_t(written);
		}
		return entry_ref("/proc/self/fd", std::to_string(fFd).c_str());
	}

private:
	int fFd;
};
