// BResources: the resources of a program's own file. Each program's resources
// are compiled into it at build time (a generated table, registered before
// main); opening the running program's file gives that table. Any other file
// has no resources here.
#pragma once

#include <cstddef>

#include "platform/support/SupportDefs.h"

class BFile;

struct resource_entry
{
	type_code type;
	int32 id;
	const char* name;
	const void* data;
	size_t size;
};

// Called by the generated table of a program; the entries must live as long as
// the program.
void register_app_resources(const resource_entry* entries, int32 count);

class BResources
{
public:
	BResources() = default;
	explicit BResources(const BFile* file, bool clobber = false);

	// B_OK when `file` is the running program's own file, else B_ERROR.
	status_t SetTo(const BFile* file, bool clobber = false);
	status_t InitCheck() const { return fStatus; }

	// The resource's bytes and size, or nullptr; the bytes belong to the program.
	const void* LoadResource(type_code type, int32 id, size_t* outSize);
	const void* LoadResource(type_code type, const char* name, size_t* outSize);
	bool HasResource(type_code type, int32 id);
	bool GetResourceInfo(type_code type, int32 id, const char** name, size_t* size);

private:
	const resource_entry* _Find(type_code type, int32 id) const;

	status_t fStatus = B_NO_INIT;
};
