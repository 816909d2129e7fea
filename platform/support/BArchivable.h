// Archiving objects into messages, and rebuilding them: each archivable class
// writes "class" with its name first; `instantiate_object` finds the class's
// Instantiate through a registry that programs fill at start-up.
#pragma once

#include "platform/support/BMessage.h"

class BArchivable
{
public:
	BArchivable() = default;
	explicit BArchivable(BMessage*) {}
	virtual ~BArchivable() = default;

	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* archive);
};

typedef BArchivable* (*instantiation_func)(BMessage* archive);

// True only when the archive's "class" names `className`.
bool validate_instantiation(BMessage* archive, const char* className);

// Builds an object of the class named first in "class", or gives nothing when
// that class is not registered or refuses the archive.
BArchivable* instantiate_object(BMessage* archive);

// Registration is explicit (a static initialiser could be dropped by the linker
// with the object file of a static library). Registering a name again replaces it.
void register_instantiation_func(const char* className, instantiation_func func);
instantiation_func find_instantiation_func(const char* className);
