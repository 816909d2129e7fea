// Writes a table of numbers as the plot programs receive it: a 'QVda' message
// with the version-1 deep archive of one data set under "qvdataset", read and
// built as qvimport reads and builds it. The last column is the measured one:
// it becomes field 0, the field the distribution plot shows, and the X
// selection, with no Y; the other columns follow, and rows are named
// "Row 1", "Row 2", ….
//   example_archive TABLE.csv SETNAME OUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "services/options/CommandLine.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableSets.h"
#include "tools/qvimport/TableText.h"

int main(int argc, char** argv)
{
	CommandLine line("example_archive", "Writes a table of numbers as the plot programs receive "
	                                    "it: a 'QVda' message of one data set.");
	std::string tablePath, setName, outPath;
	line.Options().add_option("TABLE", tablePath, "the CSV file read")->required();
	line.Options().add_option("SETNAME", setName, "the data set's name")->required();
	line.Options().add_option("OUT", outPath, "the message file written")->required();
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	std::ifstream in(tablePath, std::ios::binary);
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	STable table;
	STableError error;
	if (!ParseTable(text.data(), text.size(), kStopAtBadRow, &table, &error)) {
		fprintf(stderr, "%s\n", FormatTableError(tablePath, table, error).c_str());
		return 1;
	}
	SImportChoice choice{std::to_string(table.columns.size()), "", "", "", setName};
	SImportPlan plan;
	std::vector<std::string> notes;
	std::string whyNot;
	if (!PlanImport(table, choice, tablePath, &plan, &notes, &whyNot)) {
		fprintf(stderr, "%s: %s\n", tablePath.c_str(), whyNot.c_str());
		return 1;
	}
	plan.y = -1;
	std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan);

	BMessage archive;
	if (ArchiveDataSets(sets, &archive, &whyNot) != B_OK) {
		fprintf(stderr, "%s: %s\n", argv[3], whyNot.c_str());
		return 1;
	}
	BMallocIO flat;
	archive.Flatten(&flat);
	FILE* out = fopen(outPath.c_str(), "wb");
	if (out == nullptr) {
		perror(outPath.c_str());
		return 1;
	}
	bool written = fwrite(flat.Buffer(), 1, flat.BufferLength(), out) == flat.BufferLength();
	return fclose(out) == 0 && written ? 0 : 1;
}
