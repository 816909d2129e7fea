// A password kept in a file of its owner's, for the servers the suite reads.
#include "services/clickhouse/PasswordFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

// The password file's first line; only its owner may read the file, as
// libpq asks of a password file.
bool ReadPasswordFile(const std::string& path, std::string* password, std::string* whyNot)
{
	struct stat status;
	if (stat(path.c_str(), &status) != 0) {
		*whyNot = "--password-file " + path + ": " + strerror(errno);
		return false;
	}
	if (!S_ISREG(status.st_mode) || (status.st_mode & 077) != 0) {
		char mode[8];
		snprintf(mode, sizeof(mode), "%03o", unsigned(status.st_mode & 0777));
		*whyNot =
		    "--password-file " + path +
		    (S_ISREG(status.st_mode) ? std::string(": others may read it (mode ") + mode +
		                                   "); it must be readable by its owner only (chmod 600)"
		                             : std::string(": is not a file"));
		return false;
	}
	std::ifstream file(path);
	if (!std::getline(file, *password)) {
		*whyNot =
		    "--password-file " + path + ": " + (file.bad() ? strerror(errno) : "holds no password");
		return false;
	}
	if (!password->empty() && password->back() == '\r')
		password->pop_back();
	if (password->empty()) {
		*whyNot = "--password-file " + path + ": holds no password on its first line";
		return false;
	}
	return true;
}
