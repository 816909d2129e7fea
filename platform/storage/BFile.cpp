// Files: open(2) and friends behind the stream interface.
#include "platform/storage/BFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/BEntry.h"
#include "platform/storage/BPath.h"

// Puts the stream calls on a descriptor opened by BNode's _Open. The SetTo overloads for refs and
// entries reduce their argument to a path and end in the path version, which accepts regular files
// only. Each stream call checks fStatus before it touches fFd, and hands back a status in place of
// the count or offset when the system call fails.
status_t BFile::SetTo(const char* path, uint32 openMode)
{
	fMode = openMode;
	status_t status = _Open(path, int(openMode));
	if (status != B_OK)
		return status;
	struct stat info;
	// A directory can be opened read-only, so a successful open is not enough. fstat asks the
	// descriptor, and so looks at the very file that was opened.
	if (fstat(fFd, &info) != 0 || !S_ISREG(info.st_mode)) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	BPath path(ref);
	if (path.InitCheck() != B_OK) {
		// Closes any file opened before, so a failed SetTo does not leave the old one in use.
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return SetTo(path.Path(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	BPath path;
	if (entry == nullptr || entry->GetPath(&path) != B_OK) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return SetTo(path.Path(), openMode);
}

bool BFile::IsReadable() const
{
	// The access modes of open(2) are values, not flags: read-only is 0 on Linux, so it must be
	// compared under the mask rather than tested as a bit.
	uint32 access = fMode & B_ACCESS_MODE_MASK;
	return fStatus == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const
{
	uint32 access = fMode & B_ACCESS_MODE_MASK;
	return fStatus == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

ssize_t BFile::Read(void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// May move fewer bytes than asked; 0 for a nonzero size means the end of the file.
	ssize_t moved = read(fFd, buffer, size);
	return moved >= 0 ? moved : status_from_errno(errno);
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	ssize_t moved = write(fFd, buffer, size);
	return moved >= 0 ? moved : status_from_errno(errno);
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// pread leaves the position that Read and Seek use where it was.
	ssize_t moved = pread(fFd, buffer, size, position);
	return moved >= 0 ? moved : status_from_errno(errno);
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	ssize_t moved = pwrite(fFd, buffer, size, position);
	return moved >= 0 ? moved : status_from_errno(errno);
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	off_t result = lseek(fFd, position, int(seekMode));
	return result >= 0 ? result : status_from_errno(errno);
}

off_t BFile::Position() const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	off_t result = lseek(fFd, 0, SEEK_CUR);
	return result >= 0 ? result : status_from_errno(errno);
}

status_t BFile::SetSize(off_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// Growing the file fills the new part with zero bytes; the position does not move.
	return ftruncate(fFd, size) == 0 ? B_OK : status_from_errno(errno);
}

status_t BFile::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	struct stat info;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fstat(fFd, &info) != 0)
		return status_from_errno(errno);
	*size = info.st_size;
	return B_OK;
}
