// Failures of the file system on request, for the tests of everything that
// writes files: linked into a test program (qv_fault_injection_linked), or
// preloaded (LD_PRELOAD) into a real program (qv_fault_injection). Each call
// goes to the C library unless its variable is set.
//
// Counted faults, one call at a time (WriteFaults.h drives them in process):
//   QV_FAULT_PATH=TEXT       the write, fsync and rename calls on a path
//                            holding TEXT are counted, from 1;
//   QV_FAULT_AT=N[,M…]       the Nth of them fails, and the Mth (none when 0
//                            or unset),
//   QV_FAULT_ERROR=EIO       with EIO instead of ENOSPC.
// Faults by path:
//   QV_FAIL_WRITE=TEXT       writes to a file whose path holds TEXT fail with
//                            ENOSPC, as on a full disk, once they reach
//   QV_FAIL_WRITE_BEYOND=N   byte N of the file (0 when unset);
//   QV_FAIL_RENAME=TEXT      renames and links of a path holding TEXT fail
//                            with EIO;
//   QV_FAIL_XATTR=NAME       setting the extended attribute NAME fails with
//                            ENOTSUP.
// A program caught busy:
//   QV_STOP_WRITE=TEXT       the first write to a file whose path holds TEXT
//                            stops the process (SIGSTOP) before it writes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define NEXT(type, name) ((type)dlsym(RTLD_NEXT, name))

static long sCalls = 0;
static char sFailed[4200];

static int Holds(const char* path, const char* variable)
{
	const char* text = getenv(variable);
	return text != NULL && *text != '\0' && path != NULL && strstr(path, text) != NULL;
}

// The path `fd` is open on, or "" when it has none.
static void FdPath(int fd, char* path, size_t size)
{
	char link[64];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
	ssize_t length = readlink(link, path, size - 1);
	path[length > 0 ? length : 0] = '\0';
}

// Whether `call` is one of the comma-separated numbers of `list`.
static int Listed(const char* list, long call)
{
	while (list != NULL && *list != '\0') {
		char* end = NULL;
		if (strtol(list, &end, 10) == call)
			return 1;
		if (end == list || *end != ',')
			return 0;
		list = end + 1;
	}
	return 0;
}

// Counts a call of `kind` on `path` (and `other`, for a rename) when it is
// watched; the error it is to fail with, or 0.
static int CountedFault(const char* kind, const char* path, const char* other)
{
	if (!Holds(path, "QV_FAULT_PATH") && !Holds(other, "QV_FAULT_PATH"))
		return 0;
	long call = __atomic_add_fetch(&sCalls, 1, __ATOMIC_SEQ_CST);
	if (!Listed(getenv("QV_FAULT_AT"), call))
		return 0;
	size_t used = strlen(sFailed);
	snprintf(sFailed + used, sizeof(sFailed) - used, "%s%s of %s", used > 0 ? ", then " : "", kind,
	         path);
	const char* error = getenv("QV_FAULT_ERROR");
	return error != NULL && strcmp(error, "EIO") == 0 ? EIO : ENOSPC;
}

static int CountedFdFault(const char* kind, int fd)
{
	const char* text = getenv("QV_FAULT_PATH");
	if (text == NULL || *text == '\0')
		return 0;
	char path[4096];
	FdPath(fd, path, sizeof(path));
	return CountedFault(kind, path, NULL);
}

// Whether writing `size` bytes at `position` of `fd` is to fail by its path.
static int WriteFails(int fd, off_t position, size_t size)
{
	const char* text = getenv("QV_FAIL_WRITE");
	if (text == NULL || *text == '\0')
		return 0;
	char path[4096];
	FdPath(fd, path, sizeof(path));
	if (strstr(path, text) == NULL)
		return 0;
	const char* beyond = getenv("QV_FAIL_WRITE_BEYOND");
	off_t limit = beyond != NULL ? (off_t)atoll(beyond) : 0;
	return position + (off_t)size > limit;
}

// Stops the process at its first write to a path holding QV_STOP_WRITE.
static void StopAtWrite(int fd)
{
	static int sStopped = 0;
	const char* text = getenv("QV_STOP_WRITE");
	if (text == NULL || *text == '\0' || __atomic_load_n(&sStopped, __ATOMIC_SEQ_CST))
		return;
	char path[4096];
	FdPath(fd, path, sizeof(path));
	if (strstr(path, text) != NULL && !__atomic_exchange_n(&sStopped, 1, __ATOMIC_SEQ_CST))
		raise(SIGSTOP);
}

static ssize_t Refuse(int error)
{
	errno = error;
	return -1;
}

static int RenameFault(const char* kind, const char* from, const char* to)
{
	if (Holds(from, "QV_FAIL_RENAME") || Holds(to, "QV_FAIL_RENAME"))
		return EIO;
	return CountedFault(kind, from, to);
}

long qv_fault_count(void)
{
	return __atomic_load_n(&sCalls, __ATOMIC_SEQ_CST);
}

void qv_fault_reset(void)
{
	__atomic_store_n(&sCalls, 0, __ATOMIC_SEQ_CST);
	sFailed[0] = '\0';
}

const char* qv_fault_failed(void)
{
	return sFailed;
}

ssize_t write(int fd, const void* buffer, size_t size)
{
	typedef ssize_t (*next_t)(int, const void*, size_t);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "write");
	StopAtWrite(fd);
	if (WriteFails(fd, lseek(fd, 0, SEEK_CUR), size))
		return Refuse(ENOSPC);
	int error = CountedFdFault("write", fd);
	if (error != 0)
		return Refuse(error);
	return next(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t position)
{
	typedef ssize_t (*next_t)(int, const void*, size_t, off_t);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "pwrite");
	StopAtWrite(fd);
	if (WriteFails(fd, position, size))
		return Refuse(ENOSPC);
	int error = CountedFdFault("write", fd);
	if (error != 0)
		return Refuse(error);
	return next(fd, buffer, size, position);
}

// The same call under its large-file name.
ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t position)
    __attribute__((alias("pwrite")));

ssize_t writev(int fd, const struct iovec* vector, int count)
{
	typedef ssize_t (*next_t)(int, const struct iovec*, int);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "writev");
	StopAtWrite(fd);
	int error = CountedFdFault("write", fd);
	if (error != 0)
		return Refuse(error);
	return next(fd, vector, count);
}

int fsync(int fd)
{
	typedef int (*next_t)(int);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "fsync");
	int error = CountedFdFault("fsync", fd);
	if (error != 0)
		return (int)Refuse(error);
	return next(fd);
}

int fdatasync(int fd)
{
	typedef int (*next_t)(int);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "fdatasync");
	int error = CountedFdFault("fsync", fd);
	if (error != 0)
		return (int)Refuse(error);
	return next(fd);
}

int rename(const char* from, const char* to)
{
	typedef int (*next_t)(const char*, const char*);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "rename");
	int error = RenameFault("rename", from, to);
	if (error != 0)
		return (int)Refuse(error);
	return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
	typedef int (*next_t)(int, const char*, int, const char*);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "renameat");
	int error = RenameFault("rename", from, to);
	if (error != 0)
		return (int)Refuse(error);
	return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
	typedef int (*next_t)(int, const char*, int, const char*, unsigned);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "renameat2");
	int error = RenameFault("rename", from, to);
	if (error != 0)
		return (int)Refuse(error);
	return next(fromDir, from, toDir, to, flags);
}

// A link is how a file system without an atomic no-replace rename renames.
int link(const char* from, const char* to)
{
	typedef int (*next_t)(const char*, const char*);
	static next_t next = NULL;
	if (next == NULL)
		next = NEXT(next_t, "link");
	int error = RenameFault("rename", from, to);
	if (error != 0)
		return (int)Refuse(error);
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
