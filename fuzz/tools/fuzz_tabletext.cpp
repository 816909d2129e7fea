// The table reader on any bytes, stopping at a bad row and skipping bad rows,
// then the notes on what it read, the fields planned from it and the messages
// that name its faults; and the same bytes read in small pieces on several
// threads, which must give what one reading gives.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableText.h"

namespace {

// What a reading gives, as text: the fault, or the rows, lines and notes.
std::string Reading(const char* bytes, size_t size, EBadRows badRows)
{
	STable table;
	STableError error;
	bool read = ParseTable(bytes, size, badRows, &table, &error);
	std::string result =
	    std::to_string(error.line) + ":" + std::to_string(error.column) + " " + error.text;
	if (!read)
		return result;
	for (size_t row = 0; row < table.CountRows(); row++) {
		result += "\n" + std::to_string(table.lines[row]);
		for (const STableColumn& column : table.columns)
			result += "|" + CellText(column, row);
	}
	for (const std::string& note : DescribeTableNotes(table))
		result += "\n" + note;
	return result + " skipped " + std::to_string(table.skippedRows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* bytes = reinterpret_cast<const char*>(data);
	// Small inputs only: a piece reading starts threads.
	if (size > 0 && size <= 4096) {
		for (EBadRows badRows : {kStopAtBadRow, kSkipBadRows}) {
			std::string whole = Reading(bytes, size, badRows);
			SetTablePieceBytes(std::max<size_t>(1 + data[0] % 16, size / 32));
			std::string pieces = Reading(bytes, size, badRows);
			SetTablePieceBytes(0);
			if (pieces != whole)
				abort();
		}
	}
	for (EBadRows badRows : {kStopAtBadRow, kSkipBadRows}) {
		STable table;
		STableError error;
		if (!ParseTable(bytes, size, badRows, &table, &error)) {
			FormatTableError("fuzz.csv", table, error);
			continue;
		}
		DescribeTableNotes(table);
		SImportPlan plan;
		std::vector<std::string> notes;
		std::string whyNot;
		PlanImport(table, SImportChoice{"1", "2", "", "", ""}, "fuzz.csv", &plan, &notes, &whyNot);
		for (size_t column = 0; column < table.columns.size(); column++)
			CellText(table.columns[column], table.CountRows() - 1);
	}
	return 0;
}
