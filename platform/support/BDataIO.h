// Byte streams: BDataIO reads and writes, BPositionIO adds a position; BMallocIO
// grows a buffer in memory, BMemoryIO works on a caller's buffer.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/support/ByteBuffer.h"
#include "platform/support/SupportDefs.h"

class BDataIO
{
public:
	virtual ~BDataIO() = default;
	// Both return the number of bytes moved, or a negative status.
	virtual ssize_t Read(void* buffer, size_t size) = 0;
	virtual ssize_t Write(const void* buffer, size_t size) = 0;

	// Loops over short reads and writes; B_OK only when every byte moved.
	status_t ReadExactly(void* buffer, size_t size);
	status_t WriteExactly(const void* buffer, size_t size);
};

class BPositionIO : public BDataIO
{
public:
	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
	// Returns the new position, or a negative status.
	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;
	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
};

class BMallocIO : public BPositionIO
{
public:
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override { return fPosition; }
	status_t SetSize(off_t size) override;

	// Room for `size` bytes in all, so a large write grows the buffer once.
	void Reserve(size_t size) { fData.reserve(size); }

	const void* Buffer() const { return fData.data(); }
	size_t BufferLength() const { return fData.size(); }

private:
	ByteBuffer fData;
	off_t fPosition = 0;
};

class BMemoryIO : public BPositionIO
{
public:
	BMemoryIO(void* buffer, size_t length);
	BMemoryIO(const void* buffer, size_t length);

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override { return fPosition; }
	status_t SetSize(off_t size) override;

private:
	char* fBuffer;
	size_t fLength;
	size_t fCapacity;
	off_t fPosition = 0;
	bool fReadOnly;
};
