// The archiving protocol and the class registry behind instantiate_object.
#include "platform/support/BArchivable.h"

#include <map>
#include <mutex>
#include <cstring>
#include <string>

// Rebuilds objects from messages by looking up a function under the class name. instantiate_object
// uses the first "class" string, while validate_instantiation accepts a match at a later index
// too. The base class adds nothing to an archive and instantiates nothing itself.
status_t BArchivable::Archive(BMessage* archive, bool) const
{
	return archive != nullptr ? B_OK : B_BAD_VALUE;
}

BArchivable* BArchivable::Instantiate(BMessage*)
{
	return nullptr;
}

bool validate_instantiation(BMessage* archive, const char* className)
{
	if (archive == nullptr || className == nullptr)
		return false;
	const char* name;
	for (int32 i = 0; archive->FindString("class", i, &name) == B_OK; i++) {
		if (strcmp(name, className) == 0)
			return true;
	}
	return false;
}

namespace {

struct Registry
{
	std::mutex lock;
	std::map<std::string, instantiation_func> functions;
};

Registry& TheRegistry()
{
	// Being built on first use, the registry is ready even for a registration made from another
	// file's static initialiser.
	static Registry registry;
	return registry;
}

} // namespace

void register_instantiation_func(const char* className, instantiation_func func)
{
	if (className == nullptr)
		return;
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	// Registering nullptr removes the name.
	if (func == nullptr)
		registry.functions.erase(className);
	else
		registry.functions[className] = func;
}

instantiation_func find_instantiation_func(const char* className)
{
	if (className == nullptr)
		return nullptr;
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	auto found = registry.functions.find(className);
	return found != registry.functions.end() ? found->second : nullptr;
}

BArchivable* instantiate_object(BMessage* archive)
{
	if (archive == nullptr)
		return nullptr;
	const char* className;
	if (archive->FindString("class", &className) != B_OK)
		return nullptr;
	instantiation_func func = find_instantiation_func(className);
	// The registry's lock was released when the lookup returned, so func may itself instantiate
	// nested objects or register classes. Holding the non-recursive mutex here would deadlock.
	return func != nullptr ? func(archive) : nullptr;
}
