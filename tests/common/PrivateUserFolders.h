// The per-user folders a program of the suite looks in — the runtime folder
// that holds the roster, the settings folder, the data folder — pointed at
// fresh folders of the test's own, and put back afterwards. A test then sees
// no other test's programs and no user's, and leaves no settings behind.
#pragma once

#include <string>

#include "ScopedVariable.h"
#include "TempFolder.h"

class PrivateUserFolders
{
public:
	PrivateUserFolders();

	std::string RuntimeFolder() const { return fRuntime.Path(); }
	std::string RosterFolder() const { return fRuntime.Path() + "/quorvel"; }
	std::string ConfigFolder() const { return fConfig.Path(); }
	std::string DataFolder() const { return fData.Path(); }

private:
	TempFolder fRuntime;
	TempFolder fConfig;
	TempFolder fData;
	ScopedVariable fRuntimeVariable;
	ScopedVariable fConfigVariable;
	ScopedVariable fDataVariable;
};
