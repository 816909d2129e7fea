// A folder of a test's own under /tmp.
#include "tests/common/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

TempFolder::TempFolder()
{
	char pattern[] = "/tmp/qv-test-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		perror("the test's temporary folder");
		abort();
	}
	fPath = pattern;
}

TempFolder::~TempFolder()
{
	// A test may have left a folder it cannot write to: give it back first.
	std::error_code error;
	if (fPath.empty())
		return;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(fPath, error))
		if (entry.is_directory(error))
			std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
			                             std::filesystem::perm_options::add, error);
	std::filesystem::remove_all(fPath, error);
}
