// The file side of the conversion: reading an old data file's type and sets,
// and putting the version-2 file in its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/SupportDefs.h"
#include "platform/support/entry_ref.h"

class QVOldData;

enum file_check
{
	// The node cannot be opened.
	kFileUnreadable,
	kFileOtherType,
	kFileOldType,
};

// The type, into `type` when given.
file_check CheckFileType(const entry_ref* ref, std::string* type = nullptr);

// Appends the sets of "qvdataset" 0, 1, … until the first that gives none:
// B_OK when there is at least one. B_FILE_ERROR when the file cannot be
// opened. B_BAD_VALUE when it does not read as a message or holds no set.
// B_BAD_DATA when a set refused a record: converting the rest would lose it.
// Whatever fails appends no set and says why in `whyNot` (the set and the
// record for B_BAD_DATA).
status_t ReadOldSets(const entry_ref* ref, std::vector<std::unique_ptr<QVOldData>>* sets,
                     std::string* whyNot);

// What became of a file given to WriteVersion2File.
struct version2_outcome
{
	// B_OK when the version-2 file took the name. B_FILE_EXISTS when a file
	// has the ".old" name already, and nothing was done. Any other code is a
	// failure, of that rename or after it (undone where it could be):
	// `failure` says what failed.
	status_t status = B_OK;
	std::string failure;
	// Sets past what a version-2 file holds; they stay in the ".old" file.
	int32 setsLeftOut = 0;
	// Why the file's type could not be written, when it could not; the file is
	// still known by its content.
	std::string typeNotWritten;
};

// Writes the converted sets into a temporary file beside the old file and,
// once it is complete and on the disk, gives the old file its name followed by
// ".old" (never replacing a file of that name) and the new file the former
// name. On any failure, and on an exception out of `convert`, the temporary
// file is removed and the old file keeps, or gets back, its name. A temporary
// file that a killed run left in the folder is removed first.
version2_outcome WriteVersion2File(const entry_ref* ref,
                                   const std::vector<std::unique_ptr<QVOldData>>& sets,
                                   QVData* (*convert)(QVOldData* old));
