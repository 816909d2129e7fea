// Which columns of a table become which fields of the data sets, chosen from
// the command line's names: the X column first, the Y column second, then the
// other columns of numbers; the grouping and record-name columns are no fields.
#pragma once

#include <string>
#include <vector>

#include "tools/qvimport/TableText.h"

// As given on the command line: a column's name or number, empty for none.
struct SImportChoice
{
	std::string x;
	std::string y;
	std::string by;
	std::string label;
	// The set's name; with a grouping column, put before each group's value.
	std::string name;
	// The column whose values make the records' keys (MakeValueKey).
	std::string key = {};
};

struct SImportPlan
{
	// The table's columns in field order.
	std::vector<int32> fields;
	// Field positions; -1 for no Y.
	short x = 0;
	short y = -1;
	// Table columns; -1 for none.
	int32 by = -1;
	int32 label = -1;
	int32 key = -1;
	std::string name;
	bool named = false;
};

// The most sets a grouping column may make.
constexpr size_t kMaxImportGroups = 64;

// False with `whyNot` when a choice names no column, or a column that cannot
// play its part (a key column needs a value in every row, each different); `notes` says which
// columns are left out.
bool PlanImport(const STable& table, const SImportChoice& choice, const std::string& fileName,
                SImportPlan* plan, std::vector<std::string>* notes, std::string* whyNot);

// The value of `row` in a grouping or record-name column as text: the
// shortest that reads back as the stored float, "NA" for a missing value.
std::string CellText(const STableColumn& column, size_t row);
