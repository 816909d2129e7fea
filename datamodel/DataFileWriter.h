// Writing a version-2 data file from records held elsewhere: each set's head
// (DataFileReader.h's, its records counted) and a source that gives record
// after record as it would be stored, asked on several threads at once, a run
// of records at a time written at their places. No data-model generation in
// the interface: a program of the first generation writes its own records
// with no set of the second generation between.
#pragma once

#include <string>
#include <vector>

#include "datamodel/DataFileReader.h"

// Gives the records of a set as they are stored.
class StoredRecordSource
{
public:
	virtual ~StoredRecordSource() = default;
	// Record `index`: its key, name (up to 15 bytes kept), status and mark
	// colour in `record`, and its values in `slots`, which hold the head's
	// field count, zeroed; `record->slots` and `slotCount` are the writer's.
	// Called from several threads at once, each with its own record.
	virtual void Give(long index, SStoredRecord* record, SStoredSlot* slots) const = 0;
};

struct SDataFileSetToWrite
{
	// `head.records` is the number of records the source gives.
	SDataFileSetHead head;
	const StoredRecordSource* records = nullptr;
};

// Writes the sets as the version-2 data file at `path` (made empty first):
// B_OK, or the failing write's status with `whyNot` saying what ("8 sets, more
// than the 8 a version-2 data file holds"); what the file then holds is not
// a whole data file.
status_t WriteDataFileSets(const std::string& path, const std::vector<SDataFileSetToWrite>& sets,
                           std::string* whyNot);
