// An absolute path, normalised: no "." or ".." parts, no doubled or trailing "/".
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"
#include "platform/support/entry_ref.h"

class BPath
{
public:
	BPath() = default;
	BPath(const char* path, const char* leaf = nullptr) { SetTo(path, leaf); }
	explicit BPath(const entry_ref* ref) { SetTo(ref); }

	// A relative path is taken from the current directory.
	status_t SetTo(const char* path, const char* leaf = nullptr);
	status_t SetTo(const entry_ref* ref);
	void Unset();
	status_t InitCheck() const { return fStatus; }

	// `path` must be relative.
	status_t Append(const char* path);
	status_t GetParent(BPath* parent) const;

	// nullptr while unset.
	const char* Path() const { return fStatus == B_OK ? fPath.c_str() : nullptr; }
	const char* Leaf() const;

	bool operator==(const BPath& o) const { return fStatus == o.fStatus && fPath == o.fPath; }

private:
	std::string fPath;
	status_t fStatus = B_NO_INIT;
};
