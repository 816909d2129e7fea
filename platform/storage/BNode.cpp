// Nodes: a descriptor on a file or directory, and its extended attributes.
#include "platform/storage/BNode.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/storage/BEntry.h"
#include "platform/storage/BPath.h"
#include "platform/storage/StorageDefs.h"

// Turns errno values into statuses, and keeps one open descriptor with its path and status. A
// SetTo with a usable path ends in _Open, which first drops whatever was open, so fFd, fPath and
// fStatus change together. The attribute calls work on the descriptor, not the path, and so still
// reach the same file after a rename.
status_t status_from_errno(int error)
{
	switch (error) {
	case 0:
		return B_OK;
	case ENOENT:
		return B_ENTRY_NOT_FOUND;
	case EEXIST:
		return B_FILE_EXISTS;
	case EACCES:
	case EPERM:
		return B_PERMISSION_DENIED;
	case ENOTDIR:
		return B_NOT_A_DIRECTORY;
	case ENOMEM:
		return B_NO_MEMORY;
	case EINVAL:
		return B_BAD_VALUE;
	// Linux reports a missing attribute this way, so it reads like a missing file.
	case ENODATA:
		return B_ENTRY_NOT_FOUND;
	case ENOTSUP:
		return B_UNSUPPORTED;
	case EIO:
		return B_IO_ERROR;
	// Codes 1 to 4095 keep their number: a full disk, 28 on Linux, becomes B_POSIX_ERROR_BASE +
	// 28. Anything else falls back to B_IO_ERROR.
	default:
		// A full disk, a quota, a name too long…: the system's own words.
		return error > 0 && error < 4096 ? B_POSIX_ERROR_BASE + error : B_IO_ERROR;
	}
}

BNode::~BNode()
{
	Unset();
}

status_t BNode::SetTo(const char* path)
{
	return _Open(path, O_RDONLY);
}

status_t BNode::SetTo(const entry_ref* ref)
{
	BPath path(ref);
	if (path.InitCheck() != B_OK) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return SetTo(path.Path());
}

status_t BNode::SetTo(const BEntry* entry)
{
	BPath path;
	if (entry == nullptr || entry->GetPath(&path) != B_OK) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return SetTo(path.Path());
}

void BNode::Unset()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	fPath.clear();
	fStatus = B_NO_INIT;
}

status_t BNode::_Open(const char* path, int flags)
{
	// Clears fPath before `path` is read, so `path` must not point into this node's own
	// NodePath().
	Unset();
	BPath full(path);
	if (full.InitCheck() != B_OK)
		return fStatus = B_BAD_VALUE;
	// O_CLOEXEC keeps the descriptor out of programs started later. The 0666, less the user's
	// mask, counts only when the flags create the file.
	fFd = open(full.Path(), flags | O_CLOEXEC, 0666);
	if (fFd < 0)
		return fStatus = status_from_errno(errno);
	fPath = full.Path();
	return fStatus = B_OK;
}

ssize_t BNode::ReadAttr(const char* name, void* buffer, size_t size) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	ssize_t length = fgetxattr(fFd, name, buffer, size);
	return length >= 0 ? length : status_from_errno(errno);
}

status_t BNode::ReadAttrString(const char* name, std::string* value) const
{
	// A value longer than this buffer fails with ERANGE rather than being cut.
	char buffer[B_MIME_TYPE_LENGTH];
	ssize_t length = ReadAttr(name, buffer, sizeof(buffer));
	if (length < 0)
		return static_cast<status_t>(length);
	value->assign(buffer, size_t(length));
	// A value may be stored with its ending null: "text/plain" saved as 11 bytes comes back as 10.
	while (!value->empty() && value->back() == '\0')
		value->pop_back();
	return B_OK;
}

status_t BNode::WriteAttr(const char* name, const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// With flags 0 the attribute is created, or replaced if it is there.
	return fsetxattr(fFd, name, buffer, size, 0) == 0 ? B_OK : status_from_errno(errno);
}

status_t BNode::RemoveAttr(const char* name)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return fremovexattr(fFd, name) == 0 ? B_OK : status_from_errno(errno);
}
