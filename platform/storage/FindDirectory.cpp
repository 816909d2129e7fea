// Well-known folders from the XDG variables and the home folder.
#include "platform/storage/FindDirectory.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "platform/storage/BDirectory.h"

// Maps a folder constant to a path through the environment, with the home folder as the base for
// fallbacks. An empty string means "not found" from HomeFolder through XdgFolder up to
// find_directory, which turns it into a status.
static std::string HomeFolder()
{
	const char* home = getenv("HOME");
	if (home != nullptr && home[0] == '/')
		return home;
	struct passwd* entry = getpwuid(getuid());
	return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// An XDG variable counts only when it holds an absolute path.
static std::string XdgFolder(const char* variable, const char* underHome)
{
	const char* value = getenv(variable);
	if (value != nullptr && value[0] == '/')
		return value;
	std::string home = HomeFolder();
	// Without the empty test, an unknown home would turn ".cache" into "/.cache", a folder at the
	// root.
	return home.empty() ? "" : home + "/" + underHome;
}

status_t find_directory(directory_which which, BPath* path, bool create)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	std::string folder;
	switch (which) {
	case B_USER_DIRECTORY:
		folder = HomeFolder();
		break;
	case B_USER_SETTINGS_DIRECTORY:
		folder = XdgFolder("XDG_CONFIG_HOME", ".config");
		break;
	case B_USER_DATA_DIRECTORY:
		folder = XdgFolder("XDG_DATA_HOME", ".local/share");
		break;
	case B_USER_CACHE_DIRECTORY:
		folder = XdgFolder("XDG_CACHE_HOME", ".cache");
		break;
	}
	if (folder.empty()) {
		path->Unset();
		return B_ENTRY_NOT_FOUND;
	}
	if (create) {
		// If creation fails, `path` keeps what it held, whereas an unknown folder unsets it.
		status_t status = create_directory(folder.c_str(), 0700);
		if (status != B_OK)
			return status;
	}
	return path->SetTo(folder.c_str());
}
