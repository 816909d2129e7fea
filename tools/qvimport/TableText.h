// Reading a table of text (comma-, semicolon-, tab- or space-separated) into
// columns of numbers and of text. What separates the fields, whether the
// numbers use a decimal comma and whether the first row names the columns are
// found from the text itself. No Qt and no data model: the importer builds
// data sets from the result, and a fuzz target calls ParseTable directly.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/support/SupportDefs.h"

struct SProgressCounts;

enum EColumnKind
{
	kColumnNumbers,
	kColumnText,
	// Every cell is empty or one of the spellings of a missing value.
	kColumnEmpty,
};

// One way a missing value was written in a column of numbers, and how often.
struct SMissingKind
{
	// As written, without the spaces around it; empty for an empty cell.
	std::string text;
	int64 count = 0;
	// "inf", "-Infinity": a number, but not one the plots can place.
	bool infinite = false;
};

// The most spellings of a missing value a column keeps apart.
constexpr size_t kMaxMissingKinds = 8;

struct STableColumn
{
	// Unique: a name the header gives an earlier column too is taken as
	// data frame readers take it, "x" then "x.1", "x.2".
	std::string name;
	// For a column so renamed, the column whose name the header repeats.
	int32 sameNameAs = -1;
	EColumnKind kind = kColumnEmpty;
	// One per row of a column of numbers; NaN for a missing value.
	std::vector<float> numbers;
	// One per row of a column of text; missing values as they were written.
	std::vector<std::string> texts;
	// A column of numbers: its missing values by spelling, in the order first
	// seen, and the cells of further spellings.
	std::vector<SMissingKind> missing;
	int64 otherMissing = 0;
	// A column of numbers: how many values the float holds only to about
	// seven digits (123456789 as 123456792), and the first of them.
	int64 changedValues = 0;
	std::string changedText;
	float changedValue = 0;
	// From a statistics file: what the variable holds, in words, and the
	// names its value labels give to values; a grouping or record-name
	// column shows a value by its name.
	std::string label;
	std::map<float, std::string> numberLabels;
	std::map<std::string, std::string> textLabels;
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
	// Text that is not UTF-8 is read as Latin-1: in the header, and in how
	// many cells of text.
	bool latin1Header = false;
	int64 latin1Cells = 0;
	// Rows left out under kSkipBadRows.
	int64 skippedRows = 0;

	size_t CountRows() const { return lines.size(); }
};

enum ETableBytes
{
	kKeepTableBytes,
	// The bytes are a read-only mapping of a file: the pages a piece read
	// are given back as the reading goes on (and read from the file again if
	// touched), so the table never lies in memory whole.
	kReleaseTableBytes,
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
// quotes, too many columns, or every row bad.
// `progress`, when given, counts the bytes and rows read as the pieces are.
bool ParseTable(const char* bytes, size_t size, EBadRows badRows, STable* table, STableError* error,
                SProgressCounts* progress = nullptr, ETableBytes kind = kKeepTableBytes);

// A large table is read in pieces on several threads, with the same result
// as one reading. Tests set how many bytes a piece holds, to cut small tables;
// 0 returns to pieces by the size of the table and the cores.
void SetTablePieceBytes(size_t bytes);

// The column a command line names: its exact name, else its number from 1.
// -1 when it names none.
int32 FindTableColumn(const STable& table, const std::string& name);

// "column 3 ("Speed")": how messages name a column, from 0.
std::string DescribeColumn(const STable& table, int32 index);

// "FILE: line 7, column 2 ("x"): …", leaving out the parts the error lacks.
std::string FormatTableError(const std::string& file, const STable& table,
                             const STableError& error);

// What a reading found that the user should hear of although it went on: text
// read as Latin-1, columns renamed for a name the header repeats, the missing
// values of each column of numbers by spelling, and the columns whose values
// the float does not keep. One line each, without the file's name.
std::vector<std::string> DescribeTableNotes(const STable& table);

// What a cell of text holds, as the reader takes it.
enum ECell
{
	kCellMissing,
	kCellNumber,
	kCellText,
	// A number beyond the range of a float.
	kCellTooLarge,
	// "inf", "-Infinity": stored as a missing value.
	kCellInfinite,
	// A number the float holds only approximately: 123456789 as 123456792.
	kCellChanged,
};

// Reads one cell, without the spaces around it; `value` is set for a number
// (NaN for an infinite one). With a decimal comma the cell's one comma is the
// point.
ECell ClassifyCell(std::string_view cell, bool decimalComma, float* value);

// Counts a missing value of a column of numbers under its spelling.
void AddMissing(std::string_view cell, bool infinite, STableColumn* into);

// Names the columns from `names`, one per column: an empty or absent name is
// "Column N", and a name given twice is taken as "x.1" with `sameNameAs` set.
void NameTableColumns(const std::vector<std::string>& names, STable* table);

// Whether the cell is a spelling of a missing value, in any case: empty, NA,
// NaN, N/A, null, None, <NA>, "-", ".", and a spreadsheet's error values
// (#N/A, #NUM!, #DIV/0!, #VALUE!, …). A number that is not finite ("inf",
// "nan(1)") is no spelling but is taken as missing too.
bool IsMissingValue(const char* text, size_t length);
