// freqchart's window over sets of a benchmark's own, drawn into an image as the
// screen would show it.
#pragma once

#include "bench/PlotBench.h"
#include "freqchart/QVDistWindow.h"
#include "freqchart/QVRuvaZoze.h"
#include "freqchart/model/QVDistSets.h"

namespace bench {

using Plotter = PlotWindowBench<QVDistWindow, QVDistSets>;

} // namespace bench
