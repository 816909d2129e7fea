// Old data files written with the version-1 data model, as the plot programs
// of the first generation saved them.
#pragma once

#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/support/BMessage.h"
#include "tests/common/MessageFiles.h"

struct OldRecord
{
	int64 key;
	std::string name;
	EDataStatus status;
	rgb_color color;
};

// `sets` data sets of two float fields, each record with its own name, status
// and mark colour; what was written, keys included.
inline std::vector<std::vector<OldRecord>> WriteOldDataFile(const std::string& path, int sets,
                                                            int recordsPerSet)
{
	std::vector<std::vector<OldRecord>> written(sets);
	BMessage file('QVda');
	for (int s = 0; s < sets; s++) {
		QVData set;
		for (const char* name : {"Length", "Weight"}) {
			auto* type = new QVDataType('FLOT');
			type->SetFieldName(name);
			set.AddField(type);
		}
		for (int r = 0; r < recordsPerSet; r++) {
			OldRecord old{0, "rec" + std::to_string(s) + "." + std::to_string(r),
			              EDataStatus(r % 4), rgb_color{uint8(r * 40), uint8(s * 50), 7, uint8(r)}};
			auto* record = new QVDataRec(short(2));
			old.key = record->Key();
			record->SetRecordName(old.name.c_str());
			record->SetDataStatus(old.status);
			record->SetMarkColor(old.color);
			record->SetFieldValue(0, float(r) * 1.5f);
			record->SetFieldValue(1, float(s) + 0.25f);
			set.AddRecord(record);
			written[s].push_back(old);
		}
		BMessage archive;
		set.Archive(&archive, true);
		file.AddMessage("qvdataset", &archive);
	}
	WriteMessageFile(path, file);
	return written;
}
