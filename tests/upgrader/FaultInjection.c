// Failures of the file system on request, for the converter's tests: linked
// into a test program, or preloaded (LD_PRELOAD) into the real one. Each call
// goes to the C library unless its variable is set:
//   QV_FAIL_WRITE=TEXT       writes to a file whose path holds TEXT fail with
//                            ENOSPC, as on a full disk, once they reach
//   QV_FAIL_WRITE_BEYOND=N   byte N of the file (0 when unset);
//   QV_FAIL_RENAME=TEXT      renames and links of a path holding TEXT fail
//                            with EIO;
//   QV_FAIL_XATTR=NAME       setting the extended attribute NAME fails with
//                            ENOTSUP.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#define NEXT(type, name) ((type)dlsym(RTLD_NEXT, name))

static int Holds(const char* path, const char* variable)
{
	const char* text = getenv(variable);
	return text != NULL && *text != '\0' && path != NULL && strstr(path, text) != NULL;
}

// Whether writing `size` bytes at `position` of `fd` is to fail.
static int WriteFails(int fd, off_t position, size_t size)
{
	const char* text = getenv("QV_FAIL_WRITE");
	if (text == NULL || *text == '\0')
		return 0;
	char link[64];
	char path[4096];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
	ssize_t length = readlink(link, path, sizeof(path) - 1);
	if (length <= 0)
		return 0;
	path[length] = '\0';
	if (strstr(path, text) == NULL)
		return 0;
	const char* beyond = getenv("QV_FAIL_WRITE_BEYOND");
	off_t limit = beyond != NULL ? (off_t)atoll(beyond) : 0;
	return position + (off_t)size > limit;
}

static ssize_t Refuse(int error)
{
	errno = error;
	return -1;
}


ssize_t write(int fd, const void* buffer, size_t size)
{
	typedef ssize_t (*next_t)(int, const void*, size_t);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "write");
	if (WriteFails(fd, lseek(fd, 0, SEEK_CUR), size))
		return Refuse(ENOSPC);
	return next(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t position)
{
	typedef ssize_t (*next_t)(int, const void*, size_t, off_t);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "pwrite");
	if (WriteFails(fd, position, size))
		return Refuse(ENOSPC);
	return next(fd, buffer, size, position);
}

// The same call under its large-file name.
ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t position)
    __attribute__((alias("pwrite")));

int rename(const char* from, const char* to)
{
	typedef int (*next_t)(const char*, const char*);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "rename");
	if (Holds(from, "QV_FAIL_RENAME") || Holds(to, "QV_FAIL_RENAME"))
		return (int)Refuse(EIO);
	return next(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
	typedef int (*next_t)(int, const char*, int, const char*, unsigned);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "renameat2");
	if (Holds(from, "QV_FAIL_RENAME") || Holds(to, "QV_FAIL_RENAME"))
		return (int)Refuse(EIO);
	return next(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
	typedef int (*next_t)(const char*, const char*);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "link");
	if (Holds(from, "QV_FAIL_RENAME") || Holds(to, "QV_FAIL_RENAME"))
		return (int)Refuse(EIO);
	return next(from, to);
}

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags)
{
	typedef int (*next_t)(const char*, const char*, const void*, size_t, int);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "setxattr");
	if (Holds(name, "QV_FAIL_XATTR"))
		return (int)Refuse(ENOTSUP);
	return next(path, name, value, size, flags);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
	typedef int (*next_t)(int, const char*, const void*, size_t, int);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "fsetxattr");
	if (Holds(name, "QV_FAIL_XATTR"))
		return (int)Refuse(ENOTSUP);
	return next(fd, name, value, size, flags);
}
