// The user's well-known folders.
#pragma once

#include "platform/storage/BPath.h"
#include "platform/support/SupportDefs.h"

enum directory_which
{
	B_USER_DIRECTORY,
	B_USER_SETTINGS_DIRECTORY,
	B_USER_DATA_DIRECTORY,
	B_USER_CACHE_DIRECTORY,
};

// The home folder, the settings folder ($XDG_CONFIG_HOME, else ~/.config), the
// data folder ($XDG_DATA_HOME, else ~/.local/share) or the cache folder
// ($XDG_CACHE_HOME, else ~/.cache); `create` makes it when missing.
status_t find_directory(directory_which which, BPath* path, bool create = false);
