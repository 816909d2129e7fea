// Prints the threads the parallel passes of a process may use, and how many
// took part in a loop of tasks that each wait a little so that every thread
// gets some: "2 2" on two processors.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "platform/support/Parallel.h"

int main()
{
	std::mutex lock;
	std::set<std::thread::id> seen;
	ParallelForEach(64, [&](size_t) {
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
		std::lock_guard<std::mutex> guard(lock);
		seen.insert(std::this_thread::get_id());
	});
	printf("%d %zu\n", ParallelThreads(), seen.size());
	return 0;
}
