// A named place in the file system, which may or may not hold a file yet.
#pragma once

#include "platform/storage/BPath.h"
#include "platform/support/SupportDefs.h"
#include "platform/support/entry_ref.h"

class BEntry
{
public:
	BEntry() = default;
	explicit BEntry(const char* path) { SetTo(path); }
	explicit BEntry(const entry_ref* ref) { SetTo(ref); }

	status_t SetTo(const char* path);
	status_t SetTo(const entry_ref* ref);
	void Unset() { fPath.Unset(); }
	status_t InitCheck() const { return fPath.InitCheck(); }

	bool Exists() const;
	bool IsFile() const;
	bool IsDirectory() const;
	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetName(char* buffer) const;
	status_t GetParent(BEntry* parent) const;

	// Gives the entry a new name in the same directory; fails when that name is
	// taken, unless `clobber`.
	status_t Rename(const char* newName, bool clobber = false);
	status_t Remove();

private:
	BPath fPath;
};
