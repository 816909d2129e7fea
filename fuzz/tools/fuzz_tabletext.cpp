// The table reader on any bytes, stopping at a bad row and skipping bad rows,
// then the notes on what it read, the fields planned from it and the messages
// that name its faults.
#include <cstdint>
#include <string>

#include "ImportPlan.h"
#include "TableText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* bytes = reinterpret_cast<const char*>(data);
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
