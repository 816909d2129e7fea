// Choosing the fields of the imported sets.
#include "tools/qvimport/ImportPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

// The column a choice names, checked for the part it plays.
bool Resolve(const STable& table, const std::string& spec, const char* option, bool needsNumbers,
             int32* index, std::string* whyNot)
{
	*index = -1;
	// An option left empty succeeds with index -1, which PlanImport reads as no column chosen.
	if (spec.empty())
		return true;
	*index = FindTableColumn(table, spec);
	if (*index < 0) {
		*whyNot = std::string(option) + " \"" + spec + "\" names no column (the table has " +
		          std::to_string(table.columns.size()) + ")";
		return false;
	}
	const STableColumn& column = table.columns[size_t(*index)];
	// A column without values is refused for every option, needsNumbers or not. Testing it first
	// leaves the next message to columns that do hold text.
	if (column.kind == kColumnEmpty) {
		*whyNot = std::string(option) + " names " + DescribeColumn(table, *index) +
		          ", which holds no values";
		return false;
	}
	if (needsNumbers && column.kind != kColumnNumbers) {
		*whyNot = std::string(option) + " names " + DescribeColumn(table, *index) +
		          ", which holds text, not numbers";
		return false;
	}
	return true;
}

// The last extension goes, and a leading dot is no extension: "data/run.1.csv" gives "run.1" and
// ".csv" stays ".csv". Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::string BaseName(const std::string& path)
{
	std::string name = path.substr(path.find_last_of('/') + 1);
	size_t dot = name.find_last_of('.');
	return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

// Groups are told apart by CellText, so two values with the same label count as one group.
bool CountGroups(const STable& table, int32 by, std::string* whyNot)
{
	std::unordered_set<std::string> groups;
	const STableColumn& column = table.columns[size_t(by)];
	for (size_t row = 0; row < table.CountRows(); row++) {
		groups.insert(CellText(column, row));
		// Tested after each insert, so the scan ends at the 65th different value and the set grows
		// no further, however long the table is.
		if (groups.size() > kMaxImportGroups) {
			*whyNot = "--by names " + DescribeColumn(table, by) + ", which has more than " +
			          std::to_string(kMaxImportGroups) + " different values";
			return false;
		}
	}
	return true;
}

// Every row of the key column has a value, each different.
bool CheckKeys(const STable& table, int32 key, std::string* whyNot)
{
	const STableColumn& column = table.columns[size_t(key)];
	std::unordered_map<std::string, size_t> rows;
	for (size_t row = 0; row < table.CountRows(); row++) {
		const std::string text = CellText(column, row);
		// A missing number arrives here as "NA" from CellText, so a text cell or a label that
		// reads "NA" counts as no value too.
		if (text.empty() || text == "NA") {
			*whyNot = "--key names " + DescribeColumn(table, key) + ", which has no value in row " +
			          std::to_string(row + 1);
			return false;
		}
		// emplace leaves an entry that is already there untouched, so first->second is still the
		// earlier row. Rows count from 0 here and from 1 in messages.
		auto [first, added] = rows.emplace(text, row);
		if (added)
			continue;
		*whyNot = "--key names " + DescribeColumn(table, key) + ", whose value \"" + text +
		          "\" is in row " + std::to_string(first->second + 1) + " and row " +
		          std::to_string(row + 1) + ": a key column needs a different value in every row";
		return false;
	}
	return true;
}

} // namespace

// A label takes the place of the value it stands for, in text and number columns alike. CheckKeys
// and CountGroups therefore compare labels where there are any: two values sharing one label are a
// duplicate key.
std::string CellText(const STableColumn& column, size_t row)
{
	if (column.kind == kColumnText) {
		auto label = column.textLabels.find(column.texts[row]);
		return label != column.textLabels.end() ? label->second : column.texts[row];
	}
	float value = column.numbers[row];
	// NaN equals nothing, itself included, so it is settled before the search for a label.
	if (std::isnan(value))
		return "NA";
	if (auto label = column.numberLabels.find(value); label != column.numberLabels.end())
		return label->second;
	// The shortest text that reads back as the value: the IDs 1234567 and
	// 1234568 name two records, not both "1.23457e+06".
	char text[32];
	auto written = std::to_chars(text, text + sizeof(text), value);
	// to_chars writes no closing zero, so the string is cut at the end it returns.
	return std::string(text, written.ptr);
}

bool PlanImport(const STable& table, const SImportChoice& choice, const std::string& fileName,
                SImportPlan* plan, std::vector<std::string>* notes, std::string* whyNot)
{
	*plan = SImportPlan();
	int32 x, y;
	// The chain stops at the first choice that fails, so whyNot speaks of one option only. x and y
	// are set once all five have passed; -1 means not chosen.
	if (!Resolve(table, choice.x, "--x", true, &x, whyNot) ||
	    !Resolve(table, choice.y, "--y", true, &y, whyNot) ||
	    !Resolve(table, choice.by, "--by", false, &plan->by, whyNot) ||
	    !Resolve(table, choice.label, "--label", false, &plan->label, whyNot) ||
	    !Resolve(table, choice.key, "--key", false, &plan->key, whyNot))
		return false;
	// The checks that walk the rows wait until every choice has resolved, so a misspelled column
	// name is reported without reading the values.
	if (plan->key >= 0 && !CheckKeys(table, plan->key, whyNot))
		return false;
	if (plan->by >= 0 && !CountGroups(table, plan->by, whyNot))
		return false;
	if (x >= 0)
		plan->fields.push_back(x);
	// One column named for both X and Y becomes a single field.
	if (y >= 0 && y != x)
		plan->fields.push_back(y);
	for (int32 i = 0; i < int32(table.columns.size()); i++) {
		const STableColumn& column = table.columns[size_t(i)];
		// A column used for grouping, names or keys is skipped here, even if it holds numbers. It
		// is a field only when it is X or Y as well, having been added above.
		bool chosen = i == x || i == y || i == plan->by || i == plan->label || i == plan->key;
		if (chosen)
			continue;
		// Resolve has refused empty columns that were chosen; one that nobody chose stops the
		// import as well, while a text column only earns a note.
		if (column.kind == kColumnEmpty) {
			*whyNot = DescribeColumn(table, i) + " holds no values: every cell is empty or NA";
			return false;
		}
		if (column.kind == kColumnText)
			notes->push_back(DescribeColumn(table, i) +
			                 " holds text and is left out (--label or --by can use it)");
		else
			plan->fields.push_back(i);
	}
	// Reached when the columns are all text or taken by --by, --label and --key.
	if (plan->fields.empty()) {
		*whyNot = "no column holds numbers";
		return false;
	}
	// Without a chosen X the first column of numbers is X, and without a
	// chosen Y the next one is Y.
	plan->x = 0;
	// These are positions in fields, not table columns. With columns 0 to 2 all numbers, --x
	// naming column 2 and --y column 0, fields is 2, 0, 1, and x = 0 and y = 1 point at columns 2
	// and 0.
	plan->y = plan->fields.size() > 1 ? 1 : -1;
	plan->named = !choice.name.empty();
	plan->name = plan->named ? choice.name : BaseName(fileName);
	return true;
}
