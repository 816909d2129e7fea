// Filling a table's columns a row at a time from a typed source: numbers as
// the source holds them, missing values under the spelling the notes name
// them by, text, and cells of text that may hold numbers (SQLite's values
// have no fixed type). Each value is kept once, as the column's float or
// text, so a streamed result is never held whole a second time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/qvimport/TableText.h"

class SourceColumns
{
public:
	enum EType
	{
		// Every value is a number or missing.
		kTypeNumbers,
		kTypeText,
		// The values decide: numbers until a cell of text comes.
		kTypeValues,
	};

	explicit SourceColumns(STable* table) : fTable(table) {}

	// The columns in order, before the first row; a repeated name is taken
	// as "x.1".
	void SetColumns(const std::vector<std::string>& names, const std::vector<EType>& types);
	size_t CountColumns() const { return fTypes.size(); }

	void AddNumber(size_t column, double value);
	// In a column of text, "NA", as a grouping or record-name column shows a
	// missing number.
	void AddMissing(size_t column, std::string_view spelling, bool infinite = false);
	void AddText(size_t column, std::string_view text);
	// Read as a table of text reads a cell: a number, a spelling of a missing
	// value, or text.
	void AddCell(size_t column, std::string_view text);
	void EndRow();

	size_t CountRows() const { return fTable->lines.size(); }
	// Each value kept, for the reader's limit on what a small input may make.
	uint64 CountValues() const { return fValues; }

	// Settles the kinds of the columns once every row is in: a column whose
	// values were all missing holds no values unless its type is numbers.
	// False with `whyNot` when a row lacks values.
	bool Finish(std::string* whyNot);

private:
	STableColumn& _Column(size_t column) { return fTable->columns[column]; }
	// Its numbers so far as text, from now on a column of text.
	void _MakeText(size_t column);

	STable* fTable;
	std::vector<EType> fTypes;
	uint64 fValues = 0;
};

// A number as messages and cells of text give it: an integer in all its
// digits, else to the digits a double keeps.
std::string FormatSourceNumber(double value);
