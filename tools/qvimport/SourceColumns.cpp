// Filling a table's columns from a typed source.
#include "tools/qvimport/SourceColumns.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// Whether the float keeps the number: an integer in all its digits, any
// other number to the float's seven or so, and nothing rounds to zero.
bool KeptByFloat(double value, float kept)
{
	// A number too small for a float, such as 1e-60, would turn into 0.
	if (value != 0 && kept == 0)
		return false;
	// Fractions pass, as do numbers too large for the integer test. Below that an integer must
	// come back exactly: 16777217 becomes 16777216 as a float and is reported as changed.
	if (value != std::trunc(value) || std::fabs(value) >= 9.2e18)
		return true;
	return double(kept) == value;
}

} // namespace

std::string FormatSourceNumber(double value)
{
	char text[40];
	// Whole numbers keep all their digits: 1234567890123456 is written out, where 15 significant
	// digits would give 1.23456789012346e+15.
	if (value == std::trunc(value) && std::fabs(value) < 1e17)
		snprintf(text, sizeof(text), "%.0f", value);
	else
		snprintf(text, sizeof(text), "%.15g", value);
	return text;
}

void SourceColumns::SetColumns(const std::vector<std::string>& names,
                               const std::vector<EType>& types)
{
	fTypes = types;
	fTable->columns.assign(types.size(), STableColumn());
	// A column of neither type starts as empty and takes its kind from what arrives: AddNumber
	// makes it numbers, AddText makes it text.
	for (size_t column = 0; column < types.size(); column++)
		_Column(column).kind = types[column] == kTypeNumbers ? kColumnNumbers
		                       : types[column] == kTypeText  ? kColumnText
		                                                     : kColumnEmpty;
	NameTableColumns(names, fTable);
}

void SourceColumns::AddNumber(size_t column, double value)
{
	fValues++;
	STableColumn& into = _Column(column);
	// Once a column is text it stays text, and later numbers are added as their spelling.
	if (into.kind == kColumnText) {
		into.texts.push_back(FormatSourceNumber(value));
		return;
	}
	if (std::isnan(value)) {
		AddMissing(column, "NaN");
		return;
	}
	// Values beyond the float's range are stored as missing under their own spelling. The flag
	// tells a true infinity from a finite number such as 1e39.
	if (std::fabs(value) > double(FLT_MAX)) {
		AddMissing(column, FormatSourceNumber(value), std::isinf(value));
		return;
	}
	into.kind = kColumnNumbers;
	float kept = float(value);
	// The count goes up only for a changed value, and the first one is kept as the example to
	// show.
	if (!KeptByFloat(value, kept) && into.changedValues++ == 0) {
		into.changedText = FormatSourceNumber(value);
		into.changedValue = kept;
	}
	into.numbers.push_back(kept);
}

void SourceColumns::AddMissing(size_t column, std::string_view spelling, bool infinite)
{
	fValues++;
	STableColumn& into = _Column(column);
	if (into.kind == kColumnText) {
		into.texts.emplace_back("NA");
		return;
	}
	// NaN holds the row's place, so numbers stays in step with the rows. The kind is not set here:
	// a missing value alone does not make a column one of numbers.
	into.numbers.push_back(NAN);
	::AddMissing(spelling, infinite, &into);
}

void SourceColumns::AddText(size_t column, std::string_view text)
{
	fValues++;
	// The first text in a column of numbers converts the rows before it, so the column has one
	// kind throughout.
	if (_Column(column).kind != kColumnText)
		_MakeText(column);
	_Column(column).texts.emplace_back(text);
}

void SourceColumns::AddCell(size_t column, std::string_view text)
{
	// A text column takes the cell as it is spelled, without classifying it.
	if (_Column(column).kind == kColumnText) {
		AddText(column, text);
		return;
	}
	float value = NAN;
	ECell kind = ClassifyCell(text, false, &value);
	switch (kind) {
	case kCellNumber:
	case kCellChanged:
		// The float is the number: only the text tells what it lost.
		AddNumber(column, double(value));
		// AddNumber was given the float itself, which converts back exactly, so it has counted no
		// change. The change is counted here, with the cell's own text as the example.
		if (kind == kCellChanged && _Column(column).changedValues++ == 0) {
			_Column(column).changedText = std::string(text);
			_Column(column).changedValue = value;
		}
		return;
	case kCellMissing:
	case kCellInfinite:
	case kCellTooLarge:
		AddMissing(column, text, kind == kCellInfinite);
		return;
	case kCellText:
		AddText(column, text);
		return;
	}
}

void SourceColumns::EndRow()
{
	// The source has no lines of text, so a row's line is its number, counted from 1.
	fTable->lines.push_back(int64(fTable->lines.size()) + 1);
}

void SourceColumns::_MakeText(size_t column)
{
	STableColumn& into = _Column(column);
	into.texts.reserve(into.numbers.size());
	// Each stored number becomes one text, so the rows keep their places; missing, infinite and
	// too large values were all stored as NaN and all read "NA".
	for (float value : into.numbers)
		into.texts.push_back(std::isnan(value) ? "NA" : FormatSourceNumber(double(value)));
	// Swapping with an empty vector gives the memory back, which clear() need not do.
	std::vector<float>().swap(into.numbers);
	// The records of missing and changed values describe numbers the column no longer holds.
	into.missing.clear();
	into.otherMissing = 0;
	into.changedValues = 0;
	into.kind = kColumnText;
}

// To be called after the last row: it refuses a table in which a column got more or fewer values
// than there are rows, naming the first such column.
bool SourceColumns::Finish(std::string* whyNot)
{
	size_t rows = CountRows();
	for (size_t column = 0; column < fTypes.size(); column++) {
		const STableColumn& into = _Column(column);
		size_t count = into.kind == kColumnText ? into.texts.size() : into.numbers.size();
		if (count != rows) {
			*whyNot = DescribeColumn(*fTable, int32(column)) + " holds " + std::to_string(count) +
			          " values for " + std::to_string(rows) + " rows";
			return false;
		}
	}
	return true;
}
