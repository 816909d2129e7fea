// The per-user folders a program of the suite looks in — the runtime folder
// that holds the roster, the settings folder, the data folder, the cache — pointed at
// fresh folders of the test's own, and put back afterwards. A test then sees
// no other test's programs and no user's, and leaves no settings behind.
#pragma once

#include <string>

#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

class PrivateUserFolders
{
public:
	PrivateUserFolders();

	std::string RuntimeFolder() const { return fRuntime.Path(); }
	std::string RosterFolder() const { return fRuntime.Path() + "/quorvel"; }
	std::string ConfigFolder() const { return fConfig.Path(); }
	std::string DataFolder() const { return fData.Path(); }
	// Where sets sent by reference wait: the cache's own folder.
	std::string DataCacheFolder() const { return fCache.Path() + "/quorvel"; }

private:
	TempFolder fRuntime;
	TempFolder fConfig;
	TempFolder fData;
	TempFolder fCache;
	ScopedVariable fRuntimeVariable;
	ScopedVariable fConfigVariable;
	ScopedVariable fDataVariable;
	ScopedVariable fCacheVariable;
};
