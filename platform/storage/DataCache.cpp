// The folder of data files sent by reference, and the sweep that empties it.
#include "platform/storage/DataCache.h"

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/BDirectory.h"
#include "platform/storage/BPath.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/PrivateFolder.h"

// Names, holds and sweeps files in a per-user cache folder, with file locks as the record of use.
// HoldFile takes a shared lock; RemoveUnusedCacheFiles tries for an exclusive one without waiting,
// and unlinks a file only when it gets it. The name pattern NewCacheFilePath builds must keep
// passing IsCacheName, or the sweep would overlook the files.
const char* const kCachedSetsPrefix = "sets-";

namespace {

// Whether `fd` is still the file at `path`: one removed and made again by
// another sweep is not.
bool IsAt(int fd, const std::string& path)
{
	struct stat open, named;
	return fstat(fd, &open) == 0 && open.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
	       open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool IsCacheName(const char* name)
{
	size_t length = strlen(name);
	return strncmp(name, kCachedSetsPrefix, strlen(kCachedSetsPrefix)) == 0 && length > 5 &&
	       strcmp(name + length - 5, ".qvd2") == 0;
}

} // namespace

status_t DataCacheFolder(std::string* folder, std::string* whyNot)
{
	BPath cache;
	// Creating the parent here matters: MakePrivateFolder makes a single level only.
	if (find_directory(B_USER_CACHE_DIRECTORY, &cache, true) != B_OK) {
		if (whyNot != nullptr)
			*whyNot = "there is no cache folder: the home folder is unknown";
		return B_ENTRY_NOT_FOUND;
	}
	std::string path = std::string(cache.Path()) + "/quorvel";
	status_t status = MakePrivateFolder(path, "cache folder", whyNot);
	if (status == B_OK)
		*folder = path;
	return status;
}

std::string NewCacheFilePath(const std::string& folder)
{
	static std::atomic<unsigned> sCount{0};
	for (;;) {
		timespec now{};
		clock_gettime(CLOCK_REALTIME, &now);
		// The process id separates programs, and the counter separates calls within one program
		// that read the same time.
		std::string path = folder + "/" + kCachedSetsPrefix + std::to_string(getpid()) + "-" +
		                   std::to_string(int64(now.tv_sec) * 1000000000 + now.tv_nsec) + "-" +
		                   std::to_string(sCount++) + ".qvd2";
		struct stat info;
		if (lstat(path.c_str(), &info) != 0)
			return path;
	}
}

void RemoveUnusedCacheFiles(const std::string& folder, time_t now)
{
	DIR* entries = opendir(folder.c_str());
	if (entries == nullptr)
		return;
	while (dirent* entry = readdir(entries)) {
		if (!IsCacheName(entry->d_name))
			continue;
		std::string path = folder + "/" + entry->d_name;
		// O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a pipe with a matching name from
		// stalling the sweep.
		int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
			continue;
		struct stat info;
		// IsAt comes after the lock because the name may have passed to another file between open
		// and flock. Age must exceed the limit: 300 seconds stays, 301 may go.
		if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
		    now - info.st_mtime > kUnclaimedSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
		    IsAt(fd, path))
			unlink(path.c_str());
		close(fd);
	}
	closedir(entries);
}

int HoldFile(const std::string& path)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return -1;
	if (flock(fd, LOCK_SH) != 0) {
		close(fd);
		return -1;
	}
	// The lock lasts as long as the descriptor, which the caller now owns and must close.
	return fd;
}
