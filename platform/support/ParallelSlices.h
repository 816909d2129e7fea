// ParallelSlices: a loop over many indices shared among a few threads, each
// taking a run of consecutive indices: the work of a redraw over millions of
// points, or over the rows of a large image.
#pragma once

#include <functional>

#include "platform/support/SupportDefs.h"

// Calls work(begin, end) once for each run of a cover of [0, count), the runs
// on up to kMaxSliceThreads threads at once, the calling thread taking the
// first; returns when every run is done. A run holds at least `grain` indices
// and, but for the last, a multiple of `align`; fewer than two runs' worth
// stays on the calling thread.
void ParallelSlices(long count, long grain, const std::function<void(long, long)>& work,
                    long align = 1);

constexpr long kMaxSliceThreads = 8;
