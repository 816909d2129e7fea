// The check that keeps a folder private to its user.
#include "platform/storage/PrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Makes the folder, then judges whatever stands at that path, new or old. The first test that
// fails fills `problem`; an empty `problem` is a pass.
status_t MakePrivateFolder(const std::string& folder, const char* what, std::string* whyNot)
{
	// EEXIST goes on to the tests, since it says only that the name is taken.
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
		if (whyNot != nullptr)
			*whyNot = "cannot make " + folder + ": " + strerror(errno);
		return B_NOT_ALLOWED;
	}
	struct stat info
	{
	};
	std::string problem;
	if (lstat(folder.c_str(), &info) != 0)
		problem = std::string("cannot examine it: ") + strerror(errno);
	else if (!S_ISDIR(info.st_mode))
		problem = "it is not a directory";
	else if (info.st_uid != geteuid())
		problem = "it belongs to user " + std::to_string(info.st_uid);
	else if ((info.st_mode & 077) != 0) {
		// Mode 0750 is refused, as 0750 & 077 leaves 050, and is shown as "0750".
		char mode[8];
		snprintf(mode, sizeof(mode), "%04o", unsigned(info.st_mode & 07777));
		problem = std::string("it is open to other users (mode ") + mode + ")";
	}
	if (problem.empty())
		return B_OK;
	if (whyNot != nullptr)
		*whyNot = folder + " is not a private " + what + ": " + problem;
	return B_NOT_ALLOWED;
}
