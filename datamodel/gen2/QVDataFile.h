// The version-2 data file: a header with a table of up to eight set offsets,
// then the set chunks one after the other.
//
//   0  'DFv2'         8  set count (int16)   16  end position (int64)
//   24 8 × set offset (int64, -1 unused)     88  set chunks
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "datamodel/Generation.h"
#include "platform/storage/BFile.h"
#include "platform/support/SupportDefs.h"

class BEntry;

namespace v2 {

class QVData;

// The most sets a data file holds: its header has a table of this many.
constexpr int16 kMaxDataFileSets = 8;

// The header as read from a file, with the set count taken between 0 and
// kMaxDataFileSets.
struct SDataFileHeader
{
	SDataFileHeader() { std::fill(std::begin(table), std::end(table), int64(-1)); }

	uint32 magic = 0;
	int16 count = 0;
	int64 end = -1;
	int64 table[kMaxDataFileSets];
};

class QVDataFile : public BFile
{
public:
	enum
	{
		kMagic = 'DFv2',
		kMaxSets = kMaxDataFileSets,
		// Where the header's parts lie; the magic is at 0.
		kCountOffset = 8,
		kEndOffset = 16,
		kTableOffset = 24,
		kHeaderSize = 88,
		kWrongVersion = -2,
		kCannotInitialize = -3,
	};

	// Opens for reading and writing, creating the file when absent; nothing is
	// read or written yet.
	explicit QVDataFile(const char* path);
	explicit QVDataFile(const entry_ref* ref);
	explicit QVDataFile(const BEntry* entry);

	// The file's own failure; kWrongVersion when it does not start with 'DFv2';
	// else B_OK with the header read.
	status_t InitCheck();
	// Reads the count, end position and table; gives the count.
	short ReadData();
	// Makes the file an empty data file of 88 bytes: B_OK, or why the header
	// could not be written.
	status_t Clear();
	// Appends the set at the end of the file; -1 when it holds kMaxSets already.
	// A set that refuses its sub-set archive, or a write that fails, leaves the
	// file as it was.
	status_t AddData(const QVData* set, bool deep);
	// As AddData, and then the set's chunk goes on with what `more` writes
	// into the file from `at` (where the records the set holds end) to the
	// `end` it gives: records made as they are written, for a set too large
	// to hold them all at once, on several threads at their places.
	using MoreRecords = std::function<status_t(BPositionIO* file, off_t at, off_t* end)>;
	status_t AddData(const QVData* set, bool deep, const MoreRecords& more);
	// The set at `index`, owned by the caller, or nullptr.
	QVData* GetSet(short index);
	// An alert for kWrongVersion and kCannotInitialize; nothing for other codes.
	void ShowFileAlert(long code);

	short CountSets() const { return fHeader.count; }
	int64 EndPosition() const { return fHeader.end; }

	// The header of any positionable stream, checked: B_OK, kWrongVersion, or
	// B_BAD_DATA when it is shorter than a header.
	static status_t ReadHeader(BPositionIO* io, SDataFileHeader* header);
	// The set at `index` of a stream whose header is `header`: nullptr when the
	// index is not below the count or its offset lies outside the stream. The
	// chunk is read as far as the next set or the end of the stream. Given
	// `whyNot`, a chunk that does not read whole (no set tag, a record cut
	// short, bytes after the last record) gives nullptr too, and says how.
	static QVData* ReadSet(BPositionIO* io, const SDataFileHeader& header, short index,
	                       std::string* whyNot = nullptr);

private:
	status_t _WriteHeader();

	SDataFileHeader fHeader;
};

} // namespace v2

using v2::kMaxDataFileSets;
using v2::SDataFileHeader;
