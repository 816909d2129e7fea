// The data sets of an imported table, in either data-model generation: one set,
// or one per value of the grouping column in the order the values first
// appear. Records are named from the record-name column, else "Row 1", "Row 2",
// … in the table's order; a missing value leaves its slot invalid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/support/SupportDefs.h"
#include "tools/qvimport/ImportPlan.h"

// `notes`, when given, gets a line for each field and set name the data set
// holds shortened, and one for the record names (a set name keeps its end,
// where a group's value is).
namespace QV_GENERATION {

std::vector<std::unique_ptr<QVData>> BuildDataSets(const STable& table, const SImportPlan& plan,
                                                   std::vector<std::string>* notes = nullptr);

// What one run of rows found of the record names the data model shortened:
// how many, and the first.
struct SRunNames
{
	int64 shortened = 0;
	std::string first;
	std::string firstAs;
};

// The sets BuildDataSets makes, without their records, and the set of each
// row by its place in `sets` (empty for one set). Called after the records'
// keys are made, so that the sets' keys follow theirs. `notes` gets the
// lines on set and field names shortened.
struct SEmptySets
{
	std::vector<std::unique_ptr<QVData>> sets;
	std::vector<uint8> setOfRow;
	std::vector<std::string> notes;
};
SEmptySets MakeEmptySets(const STable& table, const SImportPlan& plan);

// Names the record of `row` and sets its key (from the key column) and its
// fields as BuildDataSets does; a missing value leaves its slot as it is.
void FillRecord(const STable& table, const SImportPlan& plan, long row, QVDataRec* record,
                SRunNames* names);

// The line on the record names shortened, from the runs in the order of
// their rows; nothing when none was.
void NoteRecordNames(const std::vector<SRunNames>& runs, std::vector<std::string>* notes);

} // namespace QV_GENERATION

using QV_GENERATION::BuildDataSets;
using QV_GENERATION::FillRecord;
using QV_GENERATION::MakeEmptySets;
using QV_GENERATION::NoteRecordNames;
using QV_GENERATION::SEmptySets;
using QV_GENERATION::SRunNames;
