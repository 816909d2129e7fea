// Open modes and sizes of the storage kit.
#pragma once

#include <fcntl.h>

#include "platform/support/SupportDefs.h"

enum : uint32
{
	B_READ_ONLY = O_RDONLY,
	B_WRITE_ONLY = O_WRONLY,
	B_READ_WRITE = O_RDWR,
	B_ACCESS_MODE_MASK = O_ACCMODE,
	B_CREATE_FILE = O_CREAT,
	B_ERASE_FILE = O_TRUNC,
	B_FAIL_IF_EXISTS = O_EXCL,
	B_OPEN_AT_END = O_APPEND,
};

constexpr int B_FILE_NAME_LENGTH = 256;
constexpr int B_PATH_NAME_LENGTH = 1024;
constexpr int B_ATTR_NAME_LENGTH = 256;

// An errno value as a status code.
status_t status_from_errno(int error);
