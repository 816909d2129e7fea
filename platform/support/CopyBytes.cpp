// Large copies on several threads.
#include "platform/support/CopyBytes.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/support/RunInParallel.h"

void CopyBytes(void* destination, const void* source, size_t size)
{
	constexpr size_t kBytesPerThread = kLargeCopy / 2;
	if (size < kLargeCopy) {
		if (size > 0)
			memcpy(destination, source, size);
		return;
	}
	size_t cores = std::max(1u, std::thread::hardware_concurrency());
	size_t threads = std::min({size / kBytesPerThread, cores, size_t(8)});
	auto* out = static_cast<char*>(destination);
	auto* in = static_cast<const char*>(source);
	RunInParallel(threads, [=](size_t t) {
		size_t from = size * t / threads;
		memcpy(out + from, in + from, size * (t + 1) / threads - from);
	});
}
