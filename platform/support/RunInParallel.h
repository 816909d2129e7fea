// Work split into runs, each run on a thread of its own, for the large copies
// and archives that pay for starting threads.
#pragma once

#include <cstddef>
#include <functional>

// work(0) on the caller's thread and work(1) … work(runs - 1) each on a new
// one; returns when every run is done.
void RunInParallel(size_t runs, const std::function<void(size_t run)>& work);
