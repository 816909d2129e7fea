// Runs of work on threads of their own.
#include "platform/support/RunInParallel.h"

#include <thread>
#include <vector>

void RunInParallel(size_t runs, const std::function<void(size_t)>& work)
{
	std::vector<std::thread> started;
	for (size_t run = 1; run < runs; run++)
		started.emplace_back(work, run);
	if (runs > 0)
		work(0);
	for (std::thread& thread : started)
		thread.join();
}
