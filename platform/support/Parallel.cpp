// The program's one task arena.
#include "platform/support/Parallel.h"

#include <algorithm>
#include <cstdint>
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

#ifdef QV_THREAD_SANITIZER
// Far enough below the caller for the frames of the library's scheduler and
// of the pass's start.
constexpr size_t kPassStack = 32 << 10;

__attribute__((noinline)) void parallel_detail::AcquireStackBelow()
{
	const uintptr_t top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
	for (uintptr_t address = top - kPassStack; address < top; address += 4)
		__tsan_acquire(reinterpret_cast<void*>(address));
}
#endif

int ParallelThreads()
{
	return TheTaskArena().max_concurrency();
}
