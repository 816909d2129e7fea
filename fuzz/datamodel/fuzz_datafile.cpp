// The version-2 data file reader on any bytes: the header, every set the table
// names (a set read whole writes back as many bytes), and a set chunk read
// straight from the start. Nothing it reads may be more than the bytes hold.
#include <cstdint>
#include <memory>
#include <string>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/gen2/QVDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO io(static_cast<const void*>(data), size);
	SDataFileHeader header;
	if (QVDataFile::ReadHeader(&io, &header) == B_OK) {
		for (short i = -1; i <= QVDataFile::kMaxSets; i++) {
			std::unique_ptr<QVData> set(QVDataFile::ReadSet(&io, header, i));
			if (set != nullptr && set->NumRecords() > long(size / 52))
				__builtin_trap();
			// A set read whole writes back as many bytes as it took.
			std::string whyNot;
			std::unique_ptr<QVData> whole(QVDataFile::ReadSet(&io, header, i, &whyNot));
			BMallocIO written;
			if (whole != nullptr && (whole->Archive(&written, true) != B_OK ||
			                         written.BufferLength() != whole->StreamSize()))
				__builtin_trap();
		}
	}
	io.Seek(0, SEEK_SET);
	QVData set(&io);
	BMallocIO again;
	set.Archive(&again, true);
	set.Archive(&again, false);
	return 0;
}
