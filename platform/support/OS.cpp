// The running program's own file.
#include "platform/support/OS.h"

#include <climits>
#include <unistd.h>

// Reads the kernel's link to the running program; a path that may be cut short gives empty.
std::string executable_path()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
	if (length <= 0 || size_t(length) == sizeof(path))
		return std::string();
	return std::string(path, size_t(length));
}
