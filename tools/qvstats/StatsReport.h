// The figures the two plot programs' statistics panels show for each data set
// of a plot document, old data file or version-2 data file, as JSON. Each set is counted as each
// program counts it: the distribution over the normal and marked records'
// first field, the regression over the normal and marked records with both an
// X and a Y value. A figure the panel does not show (too few records) is null.
// The distribution also gives the group width and mode freqchart's window
// computes when the set is the only one shown.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/support/BMessage.h"

// {"sets": [{"name", "distribution": {...}, "regression": {...}}, ...]}; false
// with `whyNot` filled when the message holds no version-1 data sets.
bool StatsReport(const BMessage& message, nlohmann::ordered_json* report, std::string* whyNot);

// Reads a flattened message from a file, or standard input for "-", and a
// version-2 data file as the message of a document of its sets; false with
// `whyNot` filled.
bool ReadMessageFile(const char* path, BMessage* message, std::string* whyNot);

// The report of a file: a version-2 data file read straight into its sets,
// with no message between; anything else as ReadMessageFile reads it.
bool FileStatsReport(const char* path, nlohmann::ordered_json* report, std::string* whyNot);
