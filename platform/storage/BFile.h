// A regular file opened for reading, writing or both, as a positionable stream.
#pragma once

#include "platform/storage/BNode.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/BDataIO.h"

// Joins a node's descriptor and attributes to the positionable stream interface. Reading, writing
// and seeking share the one descriptor inherited from BNode, whose destructor closes it. The
// stream calls need a SetTo that succeeded.
class BFile : public BNode, public BPositionIO
{
public:
	BFile() = default;
	// The constructors drop SetTo's status, so callers learn of a failure from InitCheck.
	BFile(const char* path, uint32 openMode) { SetTo(path, openMode); }
	BFile(const entry_ref* ref, uint32 openMode) { SetTo(ref, openMode); }
	BFile(const BEntry* entry, uint32 openMode) { SetTo(entry, openMode); }

	status_t SetTo(const char* path, uint32 openMode);
	status_t SetTo(const entry_ref* ref, uint32 openMode);
	status_t SetTo(const BEntry* entry, uint32 openMode);

	bool IsReadable() const;
	bool IsWritable() const;

	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	status_t GetSize(off_t* size) const override;

private:
	// The flags last given to SetTo with a path, kept even when the open failed; they count only
	// while fStatus is B_OK.
	uint32 fMode = 0;
};
