// The statistics-file reader on any bytes, read as each of its formats, then
// the notes on what it read, the fields planned from it with a grouping and a
// record-name column, and the cells those show.
#include <cstdint>
#include <string>

#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* bytes = reinterpret_cast<const char*>(data);
	for (EStatisticsFormat format : {kFormatSav, kFormatDta, kFormatSas7bdat}) {
		STable table;
		std::string whyNot;
		if (!ReadStatisticsFile(bytes, size, format, &table, &whyNot))
			continue;
		DescribeTableNotes(table);
		DescribeSourceNotes(table);
		SImportPlan plan;
		std::vector<std::string> notes;
		PlanImport(table, SImportChoice{"", "", "2", "1", ""}, "fuzz.sav", &plan, &notes, &whyNot);
		for (size_t column = 0; column < table.columns.size(); column++)
			CellText(table.columns[column], table.CountRows() - 1);
	}
	return 0;
}
