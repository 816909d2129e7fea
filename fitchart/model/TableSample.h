// What fitchart holds of a set that lives in a table: the rows it draws, a
// sample, as a data set of its own (so that the plot, a marking drag and the
// record table take them as any set's records), and the queries that give
// the figures over the whole table.
#pragma once

#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "services/clickhouse/TableRegression.h"
#include "services/clickhouse/TableSet.h"

// The sample as a data set named after the table set, with the X and Y
// columns as its two fields. A record's key comes from its key value
// (MakeValueKey), so that every plotter showing the table gives its records
// the same keys; without a key column from its two values. Statuses come
// from the set's ranges (ApplyTableRanges).
QVData* MakeSampleSet(const STableSet& set, const std::vector<STablePoint>& sample);
// The sample's rows added to a sample set as MakeSampleSet makes its records.
void AddSampleRecords(const std::vector<STablePoint>& sample, QVData* data);

// Every record of the sample takes the status and colour of the last range
// it lies in, or is normal.
void ApplyTableRanges(const STableSet& set, QVData* sample);
