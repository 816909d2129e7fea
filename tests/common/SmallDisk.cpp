// A tmpfs of a test's own.
#include "tests/common/SmallDisk.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The text goes out in one write because the kernel takes an id map only as a single write; a
// short count is a failure.
bool WriteText(const char* path, const std::string& text)
{
	int fd = open(path, O_WRONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
	return close(fd) == 0 && written;
}

// A user namespace where this user is root, and a mount namespace in it.
bool EnterOwnNamespaces()
{
	// Both ids are read before unshare, since in the new user namespace they show as the overflow
	// id until the maps are written.
	uid_t uid = getuid();
	gid_t gid = getgid();
	if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
		return false;
	// Without privilege, the kernel refuses gid_map until setgroups is denied.
	WriteText("/proc/self/setgroups", "deny");
	// For uid 1000 the line is "0 1000 1": one id, root inside, 1000 outside.
	return WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
	       WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

} // namespace

SmallDisk::SmallDisk(size_t bytes)
{
	char pattern[] = "/tmp/qv-disk-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		fWhyNot = std::string("no folder to mount on: ") + strerror(errno);
		return;
	}
	fPath = pattern;
	std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
	fMounted = mount("tmpfs", pattern, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
	// Only a refusal for lack of rights leads to the namespaces, which the process then stays in.
	if (!fMounted && errno == EPERM && EnterOwnNamespaces())
		fMounted = mount("tmpfs", pattern, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
	if (!fMounted)
		fWhyNot = std::string("a tmpfs cannot be mounted here: ") + strerror(errno);
}

SmallDisk::~SmallDisk()
{
	if (fPath.empty())
		return;
	// Detaching works even while a file on the disk is still open.
	if (fMounted)
		umount2(fPath.c_str(), MNT_DETACH);
	std::error_code error;
	std::filesystem::remove_all(fPath, error);
}

bool SmallDisk::LeaveFree(size_t free)
{
	std::string filler = fPath + "/filler";
	// An earlier filler goes first, so its pages count as available and the call can be repeated.
	unlink(filler.c_str());
	struct statvfs disk;
	if (statvfs(fPath.c_str(), &disk) != 0)
		return false;
	size_t page = disk.f_bsize;
	size_t available = size_t(disk.f_bavail) * page;
	if (available < free)
		return false;
	// With 65536 available, 5000 to leave and pages of 4096, the filler takes 14 pages, 57344
	// bytes, and 8192 stay free.
	size_t size = (available - free) / page * page;
	int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (fd < 0)
		return false;
	std::string block(page, 'f');
	bool written = true;
	for (size_t done = 0; written && done < size; done += page)
		written = write(fd, block.data(), page) == ssize_t(page);
	return close(fd) == 0 && written;
}
