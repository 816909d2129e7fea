// Fixed-width integer names, status codes and the small helpers every layer of
// the suite uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef int32 status_t;
typedef uint32 type_code;
typedef int64 bigtime_t;

// Status codes. B_OK and B_ERROR are what the suite's own code returns; the
// others tell the platform layer's failures apart.
enum : status_t
{
	B_OK = 0,
	B_ERROR = -1,
	B_GENERAL_ERROR_BASE = INT32_MIN,
	B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0,
	B_IO_ERROR,
	B_PERMISSION_DENIED,
	B_BAD_INDEX,
	B_BAD_TYPE,
	B_BAD_VALUE,
	B_MISMATCHED_VALUES,
	B_NAME_NOT_FOUND,
	B_NAME_IN_USE,
	B_TIMED_OUT,
	B_INTERRUPTED,
	B_WOULD_BLOCK,
	B_CANCELED,
	B_NO_INIT,
	B_BUSY,
	B_NOT_ALLOWED,
	B_BAD_DATA,
	B_UNSUPPORTED,
	B_ENTRY_NOT_FOUND,
	B_FILE_EXISTS,
	B_FILE_ERROR,
	B_NOT_A_DIRECTORY,
	B_BAD_PORT_ID,
	B_BAD_TEAM_ID,
	B_ALREADY_RUNNING,
	B_LAUNCH_FAILED,
	// A message went whole to another program, which had not taken it when
	// the time was up: it is handled when that program runs again.
	B_DELIVERED_LATE,
	// A message would outgrow its flattened form's 32-bit sizes, or what a
	// message between programs may carry.
	B_MESSAGE_TOO_BIG,
	B_APP_NOT_FOUND = B_ENTRY_NOT_FOUND,
	// A system error that no code above names: B_POSIX_ERROR_BASE + errno,
	// so that its text is the system's own ("No space left on device").
	B_POSIX_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x7000,
};

// Longest MIME type or application signature, in bytes, the terminating NUL
// included.
constexpr int32 B_MIME_TYPE_LENGTH = 256;

// A readable name for a status code, for messages on stderr and alerts.
const char* strerror_status(status_t status);

// "2.1 GB", "340 KB", "12 bytes": a size as a person reads it, in units of
// 1,000.
std::string SizeText(uint64 bytes);
