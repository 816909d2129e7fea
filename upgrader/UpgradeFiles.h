// The file side of the conversion: reading an old data file's type and sets,
// and putting the version-2 file in its place.
#pragma once

#include <memory>
#include <vector>

#include "entry_ref.h"

class QVData;
class QVOldData;

enum file_check
{
	// The node cannot be opened or its type cannot be read.
	kFileUnreadable,
	kFileOtherType,
	kFileOldType,
};

file_check CheckFileType(const entry_ref* ref);

// Appends the sets of "qvdataset" 0, 1, … until the first that gives none;
// false when the file cannot be opened.
bool ReadOldSets(const entry_ref* ref, std::vector<std::unique_ptr<QVOldData>>* sets);

// Gives the old file its name followed by ".old" (never replacing a file of
// that name), then writes the converted sets under a temporary name beside it
// and gives that file the former name once it is complete. Nothing is written
// when the rename fails. False when no version-2 file took the name.
bool WriteVersion2File(const entry_ref* ref, const std::vector<std::unique_ptr<QVOldData>>& sets,
                       QVData* (*convert)(QVOldData* old));
