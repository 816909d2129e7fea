// Hidden files written whole, then renamed over the files they replace.
#include "platform/storage/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/StorageDefs.h"

const char* const kTemporaryPrefix = ".qvtemp-";

namespace {

status_t LastError()
{
	return errno != 0 ? status_from_errno(errno) : B_IO_ERROR;
}

// Whether `fd` is still the file at `path`: a temporary removed by another
// writer's sweep, or replaced, is not.
bool IsAt(int fd, const std::string& path)
{
	struct stat open, named;
	return fstat(fd, &open) == 0 && open.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
	       open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

void SplitFilePath(const std::string& path, std::string* folder, std::string* name)
{
	size_t slash = path.find_last_of('/');
	*folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
	*name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolveLinks(const std::string& path, status_t* status)
{
	if (status != nullptr)
		*status = B_OK;
	std::string current = path;
	// As many links as the system follows in one path.
	for (int hop = 0; hop < 40; hop++) {
		struct stat info;
		if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
			return current;
		char target[PATH_MAX];
		ssize_t length = readlink(current.c_str(), target, sizeof(target) - 1);
		if (length < 0)
			return current;
		target[length] = '\0';
		if (target[0] == '/') {
			current = target;
			continue;
		}
		std::string folder, name;
		SplitFilePath(current, &folder, &name);
		current = (folder == "/" ? "" : folder) + "/" + target;
	}
	if (status != nullptr)
		*status = status_from_errno(ELOOP);
	return "";
}

mode_t ReplacementMode(const std::string& path)
{
	struct stat old;
	if (stat(path.c_str(), &old) == 0)
		return old.st_mode & 07777;
	mode_t mask = umask(0);
	umask(mask);
	return 0666 & ~mask;
}

// A temporary whose lock can be taken was left by a writer that is gone.
void RemoveStaleTemporaries(const std::string& folder)
{
	DIR* entries = opendir(folder.c_str());
	if (entries == nullptr)
		return;
	size_t prefixLength = strlen(kTemporaryPrefix);
	while (dirent* entry = readdir(entries)) {
		if (strncmp(entry->d_name, kTemporaryPrefix, prefixLength) != 0)
			continue;
		std::string path = folder + "/" + entry->d_name;
		int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
			continue;
		struct stat info;
		if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
		    IsAt(fd, path))
			unlink(path.c_str());
		close(fd);
	}
	closedir(entries);
}

status_t SyncFolder(const std::string& folder)
{
	// A folder the user may write in but not read cannot be flushed either.
	int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return B_OK;
	status_t status = fsync(fd) == 0 ? B_OK : LastError();
	close(fd);
	return status;
}

TemporaryFile::TemporaryFile(const std::string& folder, mode_t mode,
                             ETemporaryDurability durability)
    : fFolder(folder), fMode(mode), fDurability(durability)
{
	_Create(folder, "");
}

TemporaryFile::TemporaryFile(const std::string& path) : fMode(0)
{
	fTarget = ResolveLinks(path, &fStatus);
	if (fTarget.empty())
		return;
	std::string name;
	SplitFilePath(fTarget, &fFolder, &name);
	fMode = ReplacementMode(fTarget);
	_Create(fFolder, name);
}

// ".qvtemp-Xy12Ab.plot.qvdist" for "plot.qvdist": the name it is to replace
// follows, as much of it as fits, so that any name the folder takes can be
// replaced. The file is locked from its first moment on; one that another
// writer's sweep took meanwhile is given up for a new one.
void TemporaryFile::_Create(const std::string& folder, const std::string& name)
{
	RemoveStaleTemporaries(folder);
	const size_t room = NAME_MAX - strlen(kTemporaryPrefix) - 7;
	size_t kept = std::min(name.size(), room);
	// Not inside a character.
	while (kept > 0 && kept < name.size() && (uint8(name[kept]) & 0xC0) == 0x80)
		kept--;
	std::string suffix;
	if (kept > 0)
		suffix.append(".").append(name, 0, kept);
	for (int attempt = 0; attempt < 100; attempt++) {
		std::string pattern = folder + "/" + kTemporaryPrefix + "XXXXXX" + suffix;
		errno = 0;
		int fd = mkostemps(pattern.data(), int(suffix.size()), O_CLOEXEC);
		if (fd < 0) {
			fStatus = LastError();
			return;
		}
		if (flock(fd, LOCK_EX | LOCK_NB) == 0 && IsAt(fd, pattern)) {
			fFD = fd;
			fPath = pattern;
			fStatus = B_OK;
			return;
		}
		close(fd);
	}
	fStatus = B_BUSY;
}

TemporaryFile::~TemporaryFile()
{
	if (fFD < 0)
		return;
	if (!fKept)
		unlink(fPath.c_str());
	close(fFD);
}

ssize_t TemporaryFile::Write(const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	const char* bytes = static_cast<const char*>(buffer);
	size_t done = 0;
	while (done < size) {
		ssize_t written = write(fFD, bytes + done, size - done);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0) {
			fStatus = written < 0 ? LastError() : B_IO_ERROR;
			return fStatus;
		}
		done += size_t(written);
	}
	return ssize_t(size);
}

ssize_t TemporaryFile::Read(void*, size_t)
{
	return B_NOT_ALLOWED;
}

status_t TemporaryFile::Finish()
{
	if (fStatus != B_OK)
		return fStatus;
	errno = 0;
	if (fchmod(fFD, fMode) != 0 || (fDurability == kReachesTheDisk && fsync(fFD) != 0))
		return fStatus = LastError();
	return B_OK;
}

status_t TemporaryFile::Replace()
{
	return Replace(fTarget);
}

// The file stays open, and locked, until it has its name: a sweep never takes
// it on the way.
status_t TemporaryFile::Replace(const std::string& path)
{
	status_t status = Finish();
	if (status != B_OK)
		return status;
	if (path.empty())
		return B_BAD_VALUE;
	errno = 0;
	if (rename(fPath.c_str(), path.c_str()) != 0)
		return fStatus = LastError();
	fKept = true;
	if (fDurability == kHandedOver)
		return B_OK;
	std::string folder, name;
	SplitFilePath(path, &folder, &name);
	return SyncFolder(folder);
}
