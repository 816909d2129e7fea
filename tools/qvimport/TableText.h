// Reading a table of text (comma-, semicolon-, tab- or space-separated) into
// columns of numbers and of text. What separates the fields, whether the
// numbers use a decimal comma and whether the first row names the columns are
// found from the text itself. No Qt and no data model: the importer builds
// data sets from the result, and a fuzz target calls ParseTable directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "SupportDefs.h"

enum EColumnKind
{
	kColumnNumbers,
	kColumnText,
	// Every cell is empty or one of the spellings of a missing value.
	kColumnEmpty,
};

struct STableColumn
{
	std::string name;
	EColumnKind kind = kColumnEmpty;
	// One per row of a column of numbers; NaN for a missing value.
	std::vector<float> numbers;
	// One per row of a column of text; missing values as they were written.
	std::vector<std::string> texts;
};

struct STable
{
	std::vector<STableColumn> columns;
	// The line each row starts on (a quoted field may hold line breaks).
	std::vector<int64> lines;
	// ' ' when runs of spaces separate the fields.
	char delimiter = ',';
	bool decimalComma = false;
	bool header = false;
	// Rows left out under kSkipBadRows.
	int64 skippedRows = 0;

	size_t CountRows() const { return lines.size(); }
};

enum EBadRows
{
	kStopAtBadRow,
	kSkipBadRows,
};

// Where and why a table could not be read. Line and column count from 1; 0
// when the fault is not at one place.
struct STableError
{
	int64 line = 0;
	int32 column = 0;
	std::string text;
};

// The most columns a table may have: a data set holds no more fields.
constexpr int32 kMaxTableColumns = 32767;

// Reads the whole table. A row with the wrong number of fields, or a cell of a
// column of numbers that is not a number, stops the reading with kStopAtBadRow
// and is left out with kSkipBadRows. False with `error` filled for a table
// that cannot be read at all: empty, a header only, not text, unclosed
// quotes, duplicate or too many columns, or every row bad.
bool ParseTable(const char* bytes, size_t size, EBadRows badRows, STable* table,
                STableError* error);

// The column a command line names: its exact name, else its number from 1.
// -1 when it names none.
int32 FindTableColumn(const STable& table, const std::string& name);

// "column 3 ("Speed")": how messages name a column, from 0.
std::string DescribeColumn(const STable& table, int32 index);

// "FILE: line 7, column 2 ("x"): …", leaving out the parts the error lacks.
std::string FormatTableError(const std::string& file, const STable& table,
                             const STableError& error);

// Whether the cell is a spelling of a missing value: empty, NA, NaN, N/A,
// null, "-" or ".".
bool IsMissingValue(const char* text, size_t length);
