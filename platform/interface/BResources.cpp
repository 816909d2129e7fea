// The program's compiled-in resource table.
#include "platform/interface/BResources.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/storage/BFile.h"
#include "platform/support/OS.h"

namespace {

// Serves resource entries from one table shared by the whole program, through objects whose SetTo
// succeeded. SetTo resolves the given file's path and compares it with the running executable's; a
// match sets fStatus to B_OK, and the lookups check that status before scanning the table. Entries
// must be registered before they are looked up, and the data pointers are handed out without
// copying.
std::vector<resource_entry>& Table()
{
	// Built on first use, so a registration from another file's static initialiser works in any
	// initialisation order.
	static std::vector<resource_entry> table;
	return table;
}

std::string RealPath(const char* path)
{
	char resolved[PATH_MAX];
	if (realpath(path, resolved) == nullptr)
		return std::string();
	return resolved;
}

} // namespace

void register_app_resources(const resource_entry* entries, int32 count)
{
	for (int32 i = 0; i < count; i++)
		Table().push_back(entries[i]);
}

BResources::BResources(const BFile* file, bool clobber)
{
	SetTo(file, clobber);
}

status_t BResources::SetTo(const BFile* file, bool)
{
	// Reset first, so a failed call also closes an object that was open before.
	fStatus = B_ERROR;
	if (file == nullptr || file->InitCheck() != B_OK)
		return fStatus;
	std::string own = executable_path();
	// RealPath returns an empty string on failure; without the check on own, two empty paths would
	// count as a match.
	if (!own.empty() && own == RealPath(file->NodePath().c_str()))
		fStatus = B_OK;
	return fStatus;
}

const resource_entry* BResources::_Find(type_code type, int32 id) const
{
	if (fStatus != B_OK)
		return nullptr;
	// With duplicate type and id, the entry registered first wins.
	for (const resource_entry& entry : Table())
		if (entry.type == type && entry.id == id)
			return &entry;
	return nullptr;
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
	const resource_entry* entry = _Find(type, id);
	// On failure outSize is left untouched, so callers must test the returned pointer first.
	if (entry == nullptr)
		return nullptr;
	if (outSize != nullptr)
		*outSize = entry->size;
	return entry->data;
}

const void* BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	if (fStatus != B_OK || name == nullptr)
		return nullptr;
	for (const resource_entry& entry : Table()) {
		// Entries may have no name, and strcmp must not be given null.
		if (entry.type == type && entry.name != nullptr && std::strcmp(entry.name, name) == 0) {
			if (outSize != nullptr)
				*outSize = entry.size;
			return entry.data;
		}
	}
	return nullptr;
}

bool BResources::HasResource(type_code type, int32 id)
{
	return _Find(type, id) != nullptr;
}

bool BResources::GetResourceInfo(type_code type, int32 id, const char** name, size_t* size)
{
	const resource_entry* entry = _Find(type, id);
	if (entry == nullptr)
		return false;
	if (name != nullptr)
		*name = entry->name;
	if (size != nullptr)
		*size = entry->size;
	return true;
}
