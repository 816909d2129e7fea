// Reading a table of text into a plotter's data sets.
#include "plotwindow/TextTableSets.h"

#include <memory>

#include "datamodel/QVData.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableSets.h"

namespace {

// Turns the bytes of a text table into one message, through ParseTable, PlanImport, BuildDataSets
// and ArchiveDataSets, each working on what the one before made. A step that reports failure ends
// the reading with its reason and leaves the caller's `sets` untouched. Notes are appended on the
// way in a fixed order: the guess, the plan's, the table's, the builder's. The small helpers
// compare the separator found with the one the name's extension promises, and put the difference
// into words.
bool EndsWith(const std::string& text, const char* end)
{
	const std::string tail = end;
	return text.size() > tail.size() &&
	       text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool ExpectedDelimiter(const std::string& name, char delimiter)
{
	if (EndsWith(name, ".csv") || EndsWith(name, ".CSV"))
		return delimiter == ',';
	if (EndsWith(name, ".tsv") || EndsWith(name, ".tab") || EndsWith(name, ".TSV"))
		return delimiter == '\t';
	return delimiter == ',' || delimiter == '\t';
}

const char* DelimiterWords(char delimiter)
{
	switch (delimiter) {
	case '\t':
		return "separated by tabs";
	case ';':
		return "separated by ';'";
	case ' ':
		return "separated by spaces";
	default:
		return "separated by ','";
	}
}

} // namespace

std::string DescribeTableGuess(const STable& table, const std::string& name)
{
	bool delimiter = !ExpectedDelimiter(name, table.delimiter);
	// A header row, a decimal point and the expected separator are the ordinary case, which needs
	// no note.
	if (!delimiter && !table.decimalComma && table.header)
		return "";
	std::string text = "read as ";
	text += DelimiterWords(table.delimiter);
	// The joining word depends on whether a header part follows: "data.txt" with ';', decimal
	// commas and a header gives "read as separated by ';' and with decimal commas".
	if (table.decimalComma)
		text += table.header ? " and with decimal commas" : ", with decimal commas";
	if (!table.header)
		text += " and no header row (the columns are named Column 1, Column 2, \u2026)";
	return text;
}

bool MayBeTextTable(const std::string& type)
{
	// rfind from position 0 can match at the start alone, so it tests for a prefix.
	return type.empty() || type.rfind("text/", 0) == 0 || type == "application/octet-stream" ||
	       type == "application/csv";
}

bool ReadTextTableSets(const char* bytes, size_t size, const std::string& name, BMessage* sets,
                       std::vector<std::string>* notes, std::string* whyNot)
{
	STable table;
	STableError error;
	if (!ParseTable(bytes, size, kStopAtBadRow, &table, &error)) {
		*whyNot = FormatTableError("", table, error).substr(2);
		return false;
	}
	SImportPlan plan;
	std::vector<std::string> found;
	if (!PlanImport(table, SImportChoice(), name, &plan, &found, whyNot))
		return false;
	if (std::string guess = DescribeTableGuess(table, name); !guess.empty())
		notes->push_back(guess);
	notes->insert(notes->end(), found.begin(), found.end());
	for (std::string& note : DescribeTableNotes(table))
		notes->push_back(std::move(note));
	// The builder's notes replace what they are given.
	std::vector<std::string> shortened;
	std::vector<std::unique_ptr<QVData>> built = BuildDataSets(table, plan, &shortened);
	notes->insert(notes->end(), shortened.begin(), shortened.end());
	BMessage message;
	if (ArchiveDataSets(built, &message, whyNot) != B_OK)
		return false;
	// Set after archiving and before the move, so the caller receives a message that is already
	// complete.
	message.what = kMsgDataSets;
	*sets = std::move(message);
	return true;
}
