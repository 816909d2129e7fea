// Old data files built as plain messages, in the version-1 archive form, for
// programs that link the version-2 data model (the converter's own tests and
// benchmark). Each set has the float fields "X" and "Y"; record r holds r and
// r + 1, key `firstKey` + r, name "r<r>", status normal and mark colour red.
#pragma once

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/support/BMessage.h"

inline BMessage OldSetArchive(int records, int64 firstKey = 1000000)
{
	BMessage set;
	set.AddString("class", "QVData");
	set.AddInt64("qvkey", 1);
	set.AddString("qvname", "Big");
	set.AddBool("qvsubs", true);
	for (const char* name : {"X", "Y"}) {
		BMessage type('QVTy');
		type.AddString("class", "QVDataType");
		type.AddInt32("qvdtype", 'FLOT');
		type.AddString("qvdtitl", name);
		type.AddInt16("qvprec", 2);
		type.AddInt16("qvrtype", 1);
		set.AddMessage("qvtypes", &type);
	}
	for (int16 role : {0, 1, -1})
		set.AddInt16("qvfsel", role);
	for (int r = 0; r < records; r++) {
		BMessage record('QVDr');
		record.AddString("class", "QVDataRec");
		record.AddInt64("drkey", firstKey + r);
		record.AddString("drname", ('r' + std::to_string(r)).c_str());
		record.AddInt16("drnumf", 2);
		record.AddInt16("drstat", 0);
		record.AddInt32("drmkcol", int32(0xFF000000));
		for (int f = 0; f < 2; f++) {
			uint8 bytes[8] = {};
			float value = float(r) + f;
			std::memcpy(bytes, &value, sizeof(value));
			record.AddData("drdata", B_ANY_TYPE, bytes, 8, true);
			record.AddBool("drvalid", true);
		}
		set.AddMessage("qvrecs", &record);
	}
	return set;
}

// An old data file of `sets` sets of `records` records each; false, with no
// file written, when a set is more than one message holds.
inline bool WriteOldMessageFile(const std::string& path, int sets, int records)
{
	BMessage file('QVda');
	for (int s = 0; s < sets; s++) {
		BMessage set = OldSetArchive(records);
		if (file.AddMessage("qvdataset", &set) != B_OK)
			return false;
	}
	std::vector<char> bytes(file.FlattenedSize());
	if (file.Flatten(bytes.data(), bytes.size()) != B_OK)
		return false;
	std::ofstream out(path, std::ios::binary);
	out.write(bytes.data(), bytes.size());
	return bool(out);
}
