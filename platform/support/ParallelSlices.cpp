// Splitting a loop among threads.
#include "ParallelSlices.h"

#include <algorithm>
#include <thread>
#include <vector>

void ParallelSlices(long count, long grain, const std::function<void(long, long)>& work, long align)
{
	if (count <= 0)
		return;
	long cores = std::max<long>(1, long(std::thread::hardware_concurrency()));
	long threads =
	    std::clamp<long>(count / std::max<long>(grain, 1), 1, std::min(cores, kMaxSliceThreads));
	if (threads == 1) {
		work(0, count);
		return;
	}
	align = std::max<long>(align, 1);
	long run = (count / threads + align - 1) / align * align;
	std::vector<std::thread> started;
	for (long begin = run; begin < count; begin += run)
		started.emplace_back(work, begin, std::min(count, begin + run));
	work(0, std::min(count, run));
	for (std::thread& thread : started)
		thread.join();
}
