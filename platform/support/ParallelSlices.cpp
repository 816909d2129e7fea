// Splitting a loop among threads.
#include "platform/support/ParallelSlices.h"

#include <algorithm>
#include <thread>

#include "platform/support/RunInParallel.h"

// Cuts [0, count) into aligned runs of one length, the last perhaps shorter, and blocks in
// RunInParallel until all are done.
void ParallelSlices(long count, long grain, const std::function<void(long, long)>& work, long align)
{
	if (count <= 0)
		return;
	long cores = std::max<long>(1, long(std::thread::hardware_concurrency()));
	long threads =
	    std::clamp<long>(count / std::max<long>(grain, 1), 1, std::min(cores, kMaxSliceThreads));
	align = std::max<long>(align, 1);
	// For count 1000, 8 threads and align 64, 125 rounds up to 128: 8 runs, the last of 104.
	long run = (count / threads + align - 1) / align * align;
	long runs = (count + run - 1) / run;
	RunInParallel(size_t(runs), [&](size_t index) {
		long begin = long(index) * run;
		work(begin, std::min(count, begin + run));
	});
}
