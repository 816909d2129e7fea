// Writes a table of numbers as the plot programs receive it: a 'QVda' message
// with the version-1 deep archive of one data set under "qvdataset". Every
// column becomes a float field, the last one moved to the front and selected as
// X (field 0 is what the distribution plot shows); rows are named
// "Row 1", "Row 2", ….
//   example_archive TABLE.csv SETNAME OUT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QVData.h"
#include "QVDataRec.h"
#include "QVDataType.h"
#include "SuiteProtocol.h"

static std::vector<std::string> Cells(const std::string& line)
{
	std::vector<std::string> cells;
	std::stringstream stream(line);
	std::string cell;
	while (std::getline(stream, cell, ',')) {
		if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
			cell = cell.substr(1, cell.size() - 2);
		cells.push_back(cell);
	}
	return cells;
}

int main(int argc, char** argv)
{
	if (argc != 4) {
		fprintf(stderr, "usage: example_archive TABLE.csv SETNAME OUT\n");
		return 2;
	}
	std::ifstream in(argv[1]);
	std::string line;
	if (!std::getline(in, line)) {
		fprintf(stderr, "%s: no header row\n", argv[1]);
		return 1;
	}
	// The table's last column is the measured one: it becomes field 0, the
	// field the distribution plot shows, and the X selection; the others follow.
	std::vector<std::string> names = Cells(line);
	if (names.empty()) {
		fprintf(stderr, "%s: no columns\n", argv[1]);
		return 1;
	}
	std::rotate(names.rbegin(), names.rbegin() + 1, names.rend());
	QVData set;
	set.SetSetName(argv[2]);
	for (const std::string& name : names) {
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(name.c_str());
		set.AddField(type);
	}
	for (int row = 1; std::getline(in, line); row++) {
		std::vector<std::string> cells = Cells(line);
		if (!cells.empty())
			std::rotate(cells.rbegin(), cells.rbegin() + 1, cells.rend());
		QVDataRec* record = new QVDataRec(short(names.size()));
		record->SetRecordName(("Row " + std::to_string(row)).c_str());
		for (size_t i = 0; i < cells.size() && i < names.size(); i++) {
			char* end;
			float value = strtof(cells[i].c_str(), &end);
			if (end != cells[i].c_str())
				record->SetFieldValue(short(i), value);
		}
		set.AddRecord(record);
	}
	set.SetXYZFields(0, -1, -1);

	BMessage archive(kMsgDataSets);
	BMessage setArchive;
	set.Archive(&setArchive, true);
	archive.AddMessage(kDataSetField, &setArchive);
	BMallocIO flat;
	archive.Flatten(&flat);
	FILE* out = fopen(argv[3], "wb");
	if (out == nullptr) {
		perror(argv[3]);
		return 1;
	}
	bool written = fwrite(flat.Buffer(), 1, flat.BufferLength(), out) == flat.BufferLength();
	return fclose(out) == 0 && written ? 0 : 1;
}
