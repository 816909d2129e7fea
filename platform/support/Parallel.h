// The program's parallel passes: a loop over many indices cut into ranges
// that the threads of one task arena share. The arena is the one place that
// decides how many threads a pass may use: one for each processor the process
// may run on, so that a program started on two processors runs its passes on
// two threads.
#pragma once

#include <cstddef>

// Qt's `emit` is a macro, and the library has a function of that name.
#pragma push_macro("emit")
#undef emit
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#pragma pop_macro("emit")

#if defined(__SANITIZE_THREAD__)
#define QV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif

// The arena every pass runs in, made on first use and kept for the process.
tbb::task_arena& TheTaskArena();
// The threads a pass may run on at once, the calling one included: 1 or more.
int ParallelThreads();

namespace parallel_detail {

// The task library is not built with ThreadSanitizer, so the detector cannot
// see it hand a range over from the thread that split it off to the thread
// that runs it, nor a finished range back to the caller. These marks tell it
// what the library guarantees: everything the caller did before the pass
// happens before each range, each copy of the loop's body happens before it
// is used, and each range happens before the pass returns. Nothing in any
// other build.
#ifdef QV_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline char gHandOver;
inline void Acquire()
{
	__tsan_acquire(&gHandOver);
}
inline void Release()
{
	__tsan_release(&gHandOver);
}
// The library keeps a pass's root (the count of its unfinished tasks) on the
// stack of the thread that started the pass, below that thread's frame, and
// the last task to end counts it down on another thread after its range is
// done. The count is atomic, so acquiring every address of the stretch the
// pass used ties the thread to that last step before its next calls use the
// stack again.
void AcquireStackBelow();
#else
inline void Acquire()
{
}
inline void Release()
{
}
inline void AcquireStackBelow()
{
}
#endif

template <typename Work> class SRangeBody
{
public:
	explicit SRangeBody(const Work* work) : fWork(work) { Release(); }
	SRangeBody(const SRangeBody& other)
	{
		Acquire();
		fWork = other.fWork;
		Release();
	}
	SRangeBody& operator=(const SRangeBody&) = delete;

	void operator()(const tbb::blocked_range<size_t>& range) const
	{
		Acquire();
		(*fWork)(range.begin(), range.end());
		Release();
	}

private:
	const Work* fWork;
};

// A pass handed to the arena, which may run it on another thread: that
// thread marks the hand-over before it reads anything of the pass, and marks
// its end when done.
template <typename Pass> struct SHandedPass
{
	const Pass* pass;
	void operator()() const
	{
		Acquire();
		(*pass)();
		Release();
	}
};

} // namespace parallel_detail

// Calls work(from, to) for ranges that cover [begin, end) once each, none
// shorter than `grain` unless the whole is, on the arena's threads; returns
// when every range is done. A loop of no more than `grain` indices stays on
// the calling thread, in one call. Where a result depends on the ranges,
// cut the work into pieces first and loop over the pieces with a grain of 1.
template <typename Work> void ParallelFor(size_t begin, size_t end, size_t grain, const Work& work)
{
	if (end <= begin)
		return;
	if (grain == 0)
		grain = 1;
	if (end - begin <= grain) {
		work(begin, end);
		return;
	}
	auto pass = [&] {
		tbb::parallel_for(tbb::blocked_range<size_t>(begin, end, grain),
		                  parallel_detail::SRangeBody<Work>(&work));
		parallel_detail::AcquireStackBelow();
		parallel_detail::Acquire();
	};
	// Made before the hand-over is marked: the arena may run the pass on a
	// thread of its own, which reads the pass only after its mark.
	const parallel_detail::SHandedPass<decltype(pass)> handed{&pass};
	parallel_detail::Release();
	TheTaskArena().execute(handed);
	parallel_detail::AcquireStackBelow();
	parallel_detail::Acquire();
}

// Calls work(i) for every i of [0, count), each a task the arena's threads
// may take on their own: pieces of work the caller has cut.
template <typename Work> void ParallelForEach(size_t count, const Work& work)
{
	ParallelFor(0, count, 1, [&work](size_t from, size_t to) {
		for (size_t i = from; i < to; i++)
			work(i);
	});
}

// first() and second() side by side; returns when both are done.
template <typename First, typename Second>
void ParallelInvoke(const First& first, const Second& second)
{
	ParallelForEach(2, [&](size_t which) {
		if (which == 0)
			first();
		else
			second();
	});
}
