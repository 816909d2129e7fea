// Large copies on several threads.
#include "platform/support/CopyBytes.h"

#include <algorithm>
#include <cstring>

#include "platform/support/Parallel.h"

void CopyBytes(void* destination, const void* source, size_t size)
{
	constexpr size_t kBytesPerThread = kLargeCopy / 2;
	if (size < kLargeCopy) {
		if (size > 0)
			memcpy(destination, source, size);
		return;
	}
	const size_t pieces = std::min({size / kBytesPerThread, size_t(ParallelThreads()), size_t(8)});
	auto* out = static_cast<char*>(destination);
	auto* in = static_cast<const char*>(source);
	ParallelForEach(pieces, [=](size_t piece) {
		size_t from = size * piece / pieces;
		memcpy(out + from, in + from, size * (piece + 1) / pieces - from);
	});
}
