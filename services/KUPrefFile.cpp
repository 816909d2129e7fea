// Preferences files.
#include "services/KUPrefFile.h"

#include <memory>

#include "platform/storage/BDirectory.h"
#include "platform/storage/FindDirectory.h"

// Keeps one flattened message in a settings file. If a step of the constructor fails, the file
// stays unopened, and both accessors check for that through InitCheck. SetPrefData rewinds before
// writing, while GetPrefData reads from the current position.
KUPrefFile::KUPrefFile(const char* folder, const char* file)
{
	BPath path;
	if (find_directory(B_USER_SETTINGS_DIRECTORY, &path) != B_OK || path.Append(folder) != B_OK)
		return;
	if (create_directory(path.Path(), 0777) != B_OK || path.Append(file) != B_OK)
		return;
	SetTo(path.Path(), B_READ_WRITE | B_CREATE_FILE);
}

BMessage* KUPrefFile::GetPrefData()
{
	if (InitCheck() != B_OK)
		return nullptr;
	auto prefs = std::make_unique<BMessage>();
	if (prefs->Unflatten(this) != B_OK)
		return nullptr;
	return prefs.release();
}

bool KUPrefFile::SetPrefData(BMessage* prefs)
{
	if (InitCheck() != B_OK || prefs == nullptr || Seek(0, SEEK_SET) != 0)
		return false;
	return prefs->Flatten(this) == B_OK;
}
