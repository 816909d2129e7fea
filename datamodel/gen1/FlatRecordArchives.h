// The records of a version-1 set as the "qvrecs" field of its flattened deep
// archive: each record's archive as QVDataRec::Archive and BMessage::Flatten
// give it, written straight from the record, with no message built for it.
#pragma once

#include <cstddef>
#include <vector>

#include "datamodel/Generation.h"

namespace v1 {

class QVData;

class FlatRecordArchives
{
public:
	// Sizes the archives, on several threads for a large set. The set must not
	// change until Write is done.
	explicit FlatRecordArchives(const QVData& set);

	// The bytes of the field, its head included; 0 for a set of no records,
	// whose archive has no such field.
	size_t Size() const { return fSize; }
	// Writes the Size() bytes of the field, each task its run of records.
	void Write(char* out) const;

	// The bytes a record of `fields` slots and an empty name takes in the
	// field: the least any record of those slots takes.
	static size_t LeastRecordSize(short fields);

private:
	const QVData& fSet;
	// Run t holds the records fFirst[t] to fFirst[t + 1] - 1, whose items
	// start fStart[t] bytes into the field's data.
	std::vector<long> fFirst;
	std::vector<size_t> fStart;
	size_t fHeadSize;
	size_t fSize;
};

} // namespace v1

using v1::FlatRecordArchives;
