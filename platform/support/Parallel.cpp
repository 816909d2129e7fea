// The program's one task arena.
#include "platform/support/Parallel.h"

#include <algorithm>
#include <sched.h>

#include <tbb/info.h>

namespace {

// The processors of the process's affinity mask: `taskset -c 0,1` gives 2.
int Processors()
{
	cpu_set_t processors;
	if (sched_getaffinity(0, sizeof(processors), &processors) == 0)
		return std::max(1, CPU_COUNT(&processors));
	return std::max(1, tbb::info::default_concurrency());
}

} // namespace

// Never destroyed: a pass may still run on another thread while the process
// ends.
tbb::task_arena& TheTaskArena()
{
	static tbb::task_arena* arena = [] {
		auto* made = new tbb::task_arena(Processors());
		made->initialize();
		return made;
	}();
	return *arena;
}

int ParallelThreads()
{
	return TheTaskArena().max_concurrency();
}
