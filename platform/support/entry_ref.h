// A reference to a file: the directory it is in and its name.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

struct entry_ref
{
	std::string directory;
	std::string name;

	entry_ref() = default;
	entry_ref(const char* directoryPath, const char* leafName)
	    : directory(directoryPath != nullptr ? directoryPath : ""),
	      name(leafName != nullptr ? leafName : "")
	{
	}

	status_t set_name(const char* leafName)
	{
		name = leafName != nullptr ? leafName : "";
		return B_OK;
	}

	// The full path, or an empty string for an unset reference.
	std::string Path() const
	{
		if (name.empty())
			return directory;
		if (directory.empty() || directory.back() == '/')
			return directory + name;
		return directory + "/" + name;
	}

	bool operator==(const entry_ref& o) const { return directory == o.directory && name == o.name; }
	bool operator!=(const entry_ref& o) const { return !(*this == o); }
};
