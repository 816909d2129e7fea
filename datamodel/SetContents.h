// A data set's contents outside either generation's classes: what crosses from
// the version-2 data model to the version-1 one in a program that holds both
// (a plotter opening a version-2 data file).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

struct SFieldContents
{
	std::string name;
	uint32 kind = 0;
	int16 precision = 0;
	int32 realFormat = 0;
};

// One value slot as stored: its 8 value bytes and its two flags.
struct SSlotContents
{
	uint8 value[8];
	bool valid;
	bool use;
};

struct SRecordContents
{
	int64 key;
	char name[16];
	int32 status;
	rgb_color markColor;
	// The record's slots are slots[firstSlot] onwards.
	size_t firstSlot;
	int16 slotCount;
};

struct SSetContents
{
	std::string name;
	int16 x = -1;
	int16 y = -1;
	int16 z = -1;
	std::vector<SFieldContents> fields;
	std::vector<SRecordContents> records;
	std::vector<SSlotContents> slots;
};

// The sets of a version-2 data file held in `size` bytes, in the file's order.
// B_BAD_DATA, with `whyNot` saying how in a few words, when the bytes are not a
// data file or any of its sets does not read whole: nothing is given then.
status_t ReadDataFileContents(const void* data, size_t size, std::vector<SSetContents>* sets,
                              std::string* whyNot);
