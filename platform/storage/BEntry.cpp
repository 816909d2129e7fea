// Entries: existence, names and renaming.
#include "platform/storage/BEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/StorageDefs.h"

// Keeps a path and asks the file system afresh on each query, holding no descriptor and caching no
// answer. An entry may thus name a place with no file, and what one query said may have changed by
// the next. Calls that change the disk turn a system failure into a status with status_from_errno,
// and a successful rename moves the stored path along.
status_t BEntry::SetTo(const char* path)
{
	return fPath.SetTo(path);
}

status_t BEntry::SetTo(const entry_ref* ref)
{
	return fPath.SetTo(ref);
}

static bool StatPath(const BPath& path, struct stat* info)
{
	// stat follows symbolic links, so a link counts as what it points to and a dangling one as
	// missing.
	return path.InitCheck() == B_OK && stat(path.Path(), info) == 0;
}

bool BEntry::Exists() const
{
	struct stat info;
	return StatPath(fPath, &info);
}

bool BEntry::IsFile() const
{
	struct stat info;
	return StatPath(fPath, &info) && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const
{
	struct stat info;
	return StatPath(fPath, &info) && S_ISDIR(info.st_mode);
}

status_t BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	BPath parent;
	if (fPath.GetParent(&parent) != B_OK)
		return B_NO_INIT;
	*ref = entry_ref(parent.Path(), fPath.Leaf());
	return B_OK;
}

status_t BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	*path = fPath;
	return fPath.InitCheck();
}

status_t BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fPath.InitCheck() != B_OK)
		return B_NO_INIT;
	// The buffer must have room for B_FILE_NAME_LENGTH bytes; a longer name is cut to fit, ending
	// null included.
	snprintf(buffer, B_FILE_NAME_LENGTH, "%s", fPath.Leaf());
	return B_OK;
}

status_t BEntry::GetParent(BEntry* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	BPath path;
	status_t status = fPath.GetParent(&path);
	if (status != B_OK)
		return status;
	return parent->SetTo(path.Path());
}

status_t BEntry::Rename(const char* newName, bool clobber)
{
	// A slash would carry the file into another directory.
	if (newName == nullptr || newName[0] == '\0' || strchr(newName, '/') != nullptr)
		return B_BAD_VALUE;
	BPath parent;
	if (fPath.GetParent(&parent) != B_OK)
		return B_NO_INIT;
	BPath target(parent.Path(), newName);
	if (!clobber) {
		struct stat info;
		// lstat also finds a dangling link, which stat would report as missing.
		if (lstat(target.Path(), &info) == 0)
			return B_FILE_EXISTS;
	}
	if (rename(fPath.Path(), target.Path()) != 0)
		return status_from_errno(errno);
	fPath = target;
	return B_OK;
}

status_t BEntry::Remove()
{
	if (fPath.InitCheck() != B_OK)
		return B_NO_INIT;
	// rmdir takes an empty directory only; one with contents fails and stays.
	int result = IsDirectory() ? rmdir(fPath.Path()) : unlink(fPath.Path());
	return result == 0 ? B_OK : status_from_errno(errno);
}
