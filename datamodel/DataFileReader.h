// Reading a version-2 data file where it lies: the header and each set's head
// first, checked against the file's size, then the records in large reads, a
// run of them at a time and from several threads at once, handed over as they
// are stored. No data-model generation in the interface: a program of the
// first generation builds its own records from what it is handed, with no
// set of the second generation, and no copy of the file, between.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

class BPositionIO;

struct SFieldContents
{
	std::string name;
	uint32 kind = 0;
	int16 precision = 0;
	int32 realFormat = 0;
};

// One value slot as stored: its 8 value bytes (a float, int32 or int16 in the
// first bytes, or a double in all eight; the field's kind decides) and flags.
struct SStoredSlot
{
	uint8 value[8];
	uint8 valid;
	uint8 use;
	uint8 padding[6];
};
static_assert(sizeof(SStoredSlot) == 16);

// One record as the reader hands it over: valid only during the call.
struct SStoredRecord
{
	int64 key;
	// Up to 15 bytes and a NUL.
	const char* name;
	int32 status;
	rgb_color markColor;
	int16 slotCount;
	const SStoredSlot* slots;
};

// A set's chunk but its records.
struct SDataFileSetHead
{
	std::string name;
	int16 x = -1;
	int16 y = -1;
	int16 z = -1;
	std::vector<SFieldContents> fields;
	// When every record looks to have the first one's slot count (a file the
	// suite wrote), their number, which ReadRecords takes a run of at a time;
	// -1 when only WalkRecords reads them.
	long records = -1;
};

// Takes the records handed over, `count` at a time, the first being record
// `first` of its set.
class StoredRecordSink
{
public:
	virtual ~StoredRecordSink() = default;
	// False stops the reading: the sink refused the records.
	virtual bool Take(long first, const SStoredRecord* records, long count) = 0;
};

class DataFileReader
{
public:
	// Reads `file` (not owned), whose ReadAt may be called from several
	// threads at once, as a file descriptor's pread may.
	explicit DataFileReader(BPositionIO* file);

	enum
	{
		// Given by ReadRecords: a record of the run is not laid out as the
		// first one is; WalkRecords reads the set.
		kIrregular = -10,
	};

	// The header: B_OK; B_BAD_DATA with `whyNot` ("not a version-2 data file",
	// "a version-2 data file cut short in its 40-byte header").
	status_t ReadHeader(std::string* whyNot);
	short CountSets() const { return fCount; }
	// Set `index`'s head, its records not read: B_OK, or B_BAD_DATA with
	// `whyNot` ("set 1 starts at 12, outside the file's 300 bytes").
	status_t ReadSetHead(short index, SDataFileSetHead* head, std::string* whyNot);
	// Records first … first + count - 1 of a set whose head counted them, in
	// large reads, into `sink` in order; safe on several threads at once.
	// B_OK; kIrregular; B_BAD_DATA with `whyNot` for a record whose status
	// is unknown ("set 1, record 7: unknown status 9") or a file that no
	// longer reads (it was cut short meanwhile); B_CANCELED when the sink
	// refused.
	status_t ReadRecords(short index, long first, long count, StoredRecordSink* sink,
	                     std::string* whyNot) const;
	// Every record of the set in one walk, on this thread, as the data model's
	// stream form reads them: B_OK; B_BAD_DATA with `whyNot` when the chunk
	// does not read whole ("set 1 does not read whole: 10 bytes after its
	// last whole record") or a status is unknown, given before any record
	// whose status is unknown would be; B_CANCELED when the sink refused.
	status_t WalkRecords(short index, StoredRecordSink* sink, std::string* whyNot) const;

private:
	struct SSetPlace
	{
		int64 start = 0;
		int64 stop = 0;
		// Where the records start, past the types.
		int64 records = 0;
		// The chunk's bytes the head and types take, as the stream counts them.
		int64 headSize = 0;
		int64 stride = 0;
		int16 slots = 0;
	};

	BPositionIO* fFile;
	int64 fSize = 0;
	short fCount = 0;
	int64 fTable[8] = {};
	std::vector<SSetPlace> fPlaces;
};
