// Directories.
#include "platform/storage/BDirectory.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "platform/storage/BPath.h"
#include "platform/storage/StorageDefs.h"

// Opens folders as nodes, looks names up in them and makes new ones. Lookups join the name to the
// path kept by BNode's _Open, so they need an earlier SetTo that succeeded. create_directory
// stands apart and works on a plain path.
BDirectory::BDirectory(const entry_ref* ref)
{
	BPath path(ref);
	if (path.InitCheck() == B_OK)
		SetTo(path.Path());
}

status_t BDirectory::SetTo(const char* path)
{
	// O_DIRECTORY makes open(2) refuse a plain file with ENOTDIR, which comes back as
	// B_NOT_A_DIRECTORY.
	return _Open(path, O_RDONLY | O_DIRECTORY);
}

bool BDirectory::Contains(const char* name) const
{
	BEntry entry;
	return FindEntry(name, &entry) == B_OK;
}

status_t BDirectory::FindEntry(const char* name, BEntry* entry) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (name == nullptr || entry == nullptr)
		return B_BAD_VALUE;
	BPath path(fPath.c_str(), name);
	if (entry->SetTo(path.Path()) != B_OK || !entry->Exists())
		return B_ENTRY_NOT_FOUND;
	return B_OK;
}

status_t BDirectory::CreateDirectory(const char* name, BDirectory* created)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	BPath path(fPath.c_str(), name);
	if (mkdir(path.Path(), 0777) != 0)
		return status_from_errno(errno);
	return created != nullptr ? created->SetTo(path.Path()) : B_OK;
}

status_t create_directory(const char* path, mode_t mode)
{
	BPath full(path);
	if (full.InitCheck() != B_OK)
		return B_BAD_VALUE;
	std::string target = full.Path();
	// Makes each prefix in turn: "/a/b" gives "/a", then the whole path once find returns npos,
	// which also ends the loop.
	for (size_t slash = 1; slash != std::string::npos;) {
		slash = target.find('/', slash + 1);
		std::string part = target.substr(0, slash);
		if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
			return status_from_errno(errno);
	}
	// EEXIST passes above even for a plain file, so the target itself is checked.
	struct stat info;
	if (stat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
		return B_NOT_A_DIRECTORY;
	return B_OK;
}
