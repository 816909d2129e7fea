// freqchart's window over sets of a benchmark's own, drawn into an image as the
// screen would show it.
#pragma once

#include "PlotBench.h"
#include "QVDistSets.h"
#include "QVDistWindow.h"
#include "QVRuvaZoze.h"

namespace bench {

using Plotter = PlotWindowBench<QVDistWindow, QVDistSets>;

} // namespace bench
