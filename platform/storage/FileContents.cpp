// Whole files read on several threads.
#include "platform/storage/FileContents.h"

#include <algorithm>
#include <atomic>

#include "platform/support/BDataIO.h"
#include "platform/support/Parallel.h"

namespace {

// Splits a file into adjoining ranges and reads them in parallel, each into its own place in one
// buffer. The buffer gets its full size before the reads start, so its address stays fixed while
// ReadRange fills it.
constexpr size_t kMostPieces = 8;
// What one read asks for; the system gives no more than about 2 GiB at once.
constexpr size_t kLargestRead = 1 << 30;

status_t ReadRange(BPositionIO* file, char* out, size_t from, size_t to)
{
	while (from < to) {
		ssize_t got = file->ReadAt(off_t(from), out + from, std::min(to - from, kLargestRead));
		if (got < 0)
			return status_t(got);
		if (got == 0)
			return B_IO_ERROR;
		// A short read is no error; the loop asks again for the rest.
		from += size_t(got);
	}
	return B_OK;
}

} // namespace

status_t ReadFileContents(BPositionIO* file, ByteBuffer* bytes, size_t bytesPerThread)
{
	bytes->clear();
	off_t fileSize = 0;
	status_t status = file->GetSize(&fileSize);
	if (status != B_OK)
		return status;
	const size_t size = size_t(std::max<off_t>(fileSize, 0));
	bytes->reserve(size);
	bytes->resize(size);
	// With 64 MiB a thread, 200 MiB gives 3 pieces; a small or empty file gives 1.
	const size_t pieces =
	    std::clamp<size_t>(size / std::max<size_t>(bytesPerThread, 1), 1, kMostPieces);
	std::atomic<status_t> failure{B_OK};
	ParallelForEach(pieces, [&](size_t piece) {
		status_t read =
		    ReadRange(file, bytes->data(), size * piece / pieces, size * (piece + 1) / pieces);
		// If several pieces fail, the last status stored is the one returned.
		if (read != B_OK)
			failure.store(read);
	});
	if (failure.load() != B_OK) {
		bytes->clear();
		return failure.load();
	}
	return B_OK;
}
