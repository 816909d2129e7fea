// Handing data sets to the plotters, as qvimport --send and the Python module
// do: to every running instance of a plotter, else to one started for them.
#pragma once

#include <string>
#include <vector>

#include "platform/support/BMessage.h"

// `plotters` is "freqchart", "fitchart" or "both". Each plotter that runs gets
// `sets` as a broadcast reaches its instances; one that does not is started
// with them (the plotters launch one instance per call, so only then). False
// with one line in `errors` for each plotter or instance that did not take
// them all, without the program's own name in front.
bool SendToPlotters(const std::string& plotters, const BMessage* sets,
                    std::vector<std::string>* errors);
