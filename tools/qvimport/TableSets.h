// The data sets of an imported table, in either data-model generation: one set,
// or one per value of the grouping column in the order the values first
// appear. Records are named from the record-name column, else "Row 1", "Row 2",
// … in the table's order; a missing value leaves its slot invalid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "tools/qvimport/ImportPlan.h"

// `notes`, when given, gets a line for each field and set name the data set
// holds shortened, and one for the record names (a set name keeps its end,
// where a group's value is).
namespace QV_GENERATION {

std::vector<std::unique_ptr<QVData>> BuildDataSets(const STable& table, const SImportPlan& plan,
                                                   std::vector<std::string>* notes = nullptr);

} // namespace QV_GENERATION

using QV_GENERATION::BuildDataSets;
