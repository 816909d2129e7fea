// Version-2 data files as a test writes them byte by byte, for the programs of
// the first data-model generation that open them: every block where the file's
// layout puts it, so that a test can also cut or bend one.
#pragma once

#include <string>
#include <vector>

#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"
#include "platform/support/TypeConstants.h"

struct SDataFileField
{
	std::string name;
	uint32 kind = B_FLOAT_TYPE;
	int16 precision = 3;
	int32 realFormat = 4;
};

// The 8 value bytes as stored, and the two flags.
struct SDataFileSlot
{
	uint8 value[8] = {};
	bool valid = true;
	bool use = true;
};
SDataFileSlot FloatSlot(float value, bool use = true);
SDataFileSlot DoubleSlot(double value, bool use = true);
SDataFileSlot InvalidSlot();

struct SDataFileRecord
{
	int64 key = 0;
	std::string name;
	int32 status = 0;
	rgb_color markColor = {255, 0, 0, 0};
	std::vector<SDataFileSlot> values;
};

struct SDataFileSet
{
	std::string name;
	int16 x = -1;
	int16 y = -1;
	int16 z = -1;
	std::vector<SDataFileField> fields;
	std::vector<SDataFileRecord> records;
};

// The whole file: the 88-byte header with its set table, then the sets.
std::string DataFileBytes(const std::vector<SDataFileSet>& sets);
// Where set `index` starts in the file DataFileBytes(sets) gives.
size_t DataFileSetOffset(const std::vector<SDataFileSet>& sets, size_t index);
