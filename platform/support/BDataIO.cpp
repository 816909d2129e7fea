// The byte streams.
#include "platform/support/BDataIO.h"

#include <algorithm>
#include <cstring>

#include "platform/support/CopyBytes.h"

// Builds complete and sequential transfers on the virtual stream calls and supplies two streams in
// memory. ReadExactly and WriteExactly loop over Read and Write, which in a positioned stream call
// ReadAt or WriteAt at the current position and then seek past the bytes moved. BMallocIO grows a
// buffer of its own, while BMemoryIO stays within the capacity of a borrowed one. In both, ReadAt
// and WriteAt leave the position alone.
status_t BDataIO::ReadExactly(void* buffer, size_t size)
{
	char* out = static_cast<char*>(buffer);
	while (size > 0) {
		ssize_t moved = Read(out, size);
		if (moved < 0)
			return static_cast<status_t>(moved);
		// A transfer of no bytes counts as an error, since trying again could loop for ever. Bytes
		// read before it stay in the caller's buffer.
		if (moved == 0)
			return B_IO_ERROR;
		out += moved;
		size -= static_cast<size_t>(moved);
	}
	return B_OK;
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size)
{
	const char* in = static_cast<const char*>(buffer);
	while (size > 0) {
		ssize_t moved = Write(in, size);
		if (moved < 0)
			return static_cast<status_t>(moved);
		if (moved == 0)
			return B_IO_ERROR;
		in += moved;
		size -= static_cast<size_t>(moved);
	}
	return B_OK;
}

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t moved = ReadAt(position, buffer, size);
	if (moved > 0)
		Seek(position + moved, SEEK_SET);
	return moved;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t moved = WriteAt(position, buffer, size);
	if (moved > 0)
		Seek(position + moved, SEEK_SET);
	return moved;
}

status_t BPositionIO::SetSize(off_t)
{
	// This is the answer for streams that do not override SetSize; both memory streams do.
	return B_ERROR;
}

status_t BPositionIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	// Seek is not const, but finding the end and coming back leaves no trace.
	BPositionIO* self = const_cast<BPositionIO*>(this);
	// The position is saved because the seek to the end moves it.
	off_t here = Position();
	off_t end = self->Seek(0, SEEK_END);
	self->Seek(here, SEEK_SET);
	if (end < 0)
		return static_cast<status_t>(end);
	*size = end;
	return B_OK;
}

// Seek arithmetic shared by the memory streams: the new position, or -1.
static off_t NewPosition(off_t current, off_t end, off_t offset, uint32 mode)
{
	off_t base = mode == SEEK_SET ? 0 : mode == SEEK_CUR ? current : mode == SEEK_END ? end : -1;
	// An unknown mode gives a base of -1 and fails here. With the end at 10, SEEK_END and -3 give
	// 7, while -11 would fall before the start and gives -1. A target beyond the end is allowed.
	if (base < 0 || (offset < 0 && -offset > base))
		return -1;
	return base + offset;
}

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0)
		return B_BAD_VALUE;
	// Nothing to read at or past the end is reported as 0, and the subtraction below can't wrap.
	if (static_cast<size_t>(position) >= fData.size())
		return 0;
	size_t count = std::min(size, fData.size() - static_cast<size_t>(position));
	memcpy(buffer, fData.data() + position, count);
	return static_cast<ssize_t>(count);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (position < 0)
		return B_BAD_VALUE;
	size_t start = static_cast<size_t>(position);
	// SetSize zeroes the gap before a write past the end: with 4 bytes held, writing 2 bytes at 10
	// zeroes bytes 4 to 9 and leaves 12 bytes.
	if (start > fData.size())
		SetSize(position);
	// Taking the larger end keeps the bytes that follow an overwrite in the middle.
	size_t end = std::max(fData.size(), start + size);
	fData.resize(end);
	CopyBytes(fData.data() + start, buffer, size);
	return static_cast<ssize_t>(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = NewPosition(fPosition, static_cast<off_t>(fData.size()), position, seekMode);
	if (target < 0)
		return B_BAD_VALUE;
	fPosition = target;
	return fPosition;
}

status_t BMallocIO::SetSize(off_t size)
{
	if (size < 0)
		return B_BAD_VALUE;
	size_t old = fData.size();
	fData.resize(static_cast<size_t>(size));
	if (fData.size() > old)
		memset(fData.data() + old, 0, fData.size() - old);
	return B_OK;
}

BMemoryIO::BMemoryIO(void* buffer, size_t length)
    : fBuffer(static_cast<char*>(buffer)), fLength(length), fCapacity(length), fReadOnly(false)
{
}

// The cast drops const to share one member with the writable form; fReadOnly makes WriteAt and
// SetSize refuse.
BMemoryIO::BMemoryIO(const void* buffer, size_t length)
    : fBuffer(static_cast<char*>(const_cast<void*>(buffer))), fLength(length), fCapacity(length),
      fReadOnly(true)
{
}

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0)
		return B_BAD_VALUE;
	if (static_cast<size_t>(position) >= fLength)
		return 0;
	size_t count = std::min(size, fLength - static_cast<size_t>(position));
	memcpy(buffer, fBuffer + position, count);
	return static_cast<ssize_t>(count);
}

ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (position < 0)
		return B_BAD_VALUE;
	// A full buffer moves 0 bytes, which WriteExactly reports as B_IO_ERROR.
	if (static_cast<size_t>(position) >= fCapacity)
		return 0;
	// The write is cut at the capacity: 5 bytes at position 8 of a 10-byte buffer store 2.
	size_t count = std::min(size, fCapacity - static_cast<size_t>(position));
	memcpy(fBuffer + position, buffer, count);
	fLength = std::max(fLength, static_cast<size_t>(position) + count);
	return static_cast<ssize_t>(count);
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = NewPosition(fPosition, static_cast<off_t>(fLength), position, seekMode);
	if (target < 0)
		return B_BAD_VALUE;
	fPosition = target;
	return fPosition;
}

status_t BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	// The length may be cut and later raised again, up to the size given at construction.
	if (size < 0 || static_cast<size_t>(size) > fCapacity)
		return B_BAD_VALUE;
	fLength = static_cast<size_t>(size);
	return B_OK;
}
