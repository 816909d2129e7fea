// A directory: what it holds and creating things in it.
#pragma once

#include "platform/storage/BEntry.h"
#include "platform/storage/BNode.h"

class BDirectory : public BNode
{
public:
	BDirectory() = default;
	explicit BDirectory(const char* path) { SetTo(path); }
	explicit BDirectory(const entry_ref* ref);

	status_t SetTo(const char* path);
	// `name` relative to the directory.
	bool Contains(const char* name) const;
	status_t FindEntry(const char* name, BEntry* entry) const;
	status_t CreateDirectory(const char* name, BDirectory* created);
};

// Creates `path` and every missing folder above it, each with `mode`
// (before the user's mask); B_OK when the folder exists afterwards.
status_t create_directory(const char* path, mode_t mode);
