// Names for status codes.
#include "platform/support/SupportDefs.h"

#include <cstdio>
#include <cstring>

// Turns status codes and byte counts into text for people to read. Codes with a name of their own
// get fixed English words, codes built from errno get the C library's text, and sizes are scaled
// by thousands. The two functions share no state.
const char* strerror_status(status_t status)
{
	switch (status) {
	case B_OK:
		return "no error";
	case B_ERROR:
		return "general error";
	case B_NO_MEMORY:
		return "out of memory";
	case B_IO_ERROR:
		return "I/O error";
	case B_PERMISSION_DENIED:
		return "permission denied";
	case B_BAD_INDEX:
		return "index out of range";
	case B_BAD_TYPE:
		return "wrong type";
	case B_BAD_VALUE:
		return "bad value";
	case B_MISMATCHED_VALUES:
		return "mismatched values";
	case B_NAME_NOT_FOUND:
		return "name not found";
	case B_NAME_IN_USE:
		return "name in use";
	case B_TIMED_OUT:
		return "timed out";
	case B_INTERRUPTED:
		return "interrupted";
	case B_WOULD_BLOCK:
		return "would block";
	case B_CANCELED:
		return "canceled";
	case B_NO_INIT:
		return "not initialised";
	case B_BUSY:
		return "busy";
	case B_NOT_ALLOWED:
		return "not allowed";
	case B_BAD_DATA:
		return "bad data";
	case B_UNSUPPORTED:
		return "unsupported";
	// B_APP_NOT_FOUND has this same value, so it gets this text too; a case of its own would be a
	// duplicate label and not compile.
	case B_ENTRY_NOT_FOUND:
		return "entry not found";
	case B_FILE_EXISTS:
		return "file exists";
	case B_FILE_ERROR:
		return "file error";
	case B_NOT_A_DIRECTORY:
		return "not a directory";
	case B_BAD_PORT_ID:
		return "bad port";
	case B_BAD_TEAM_ID:
		return "bad team";
	case B_ALREADY_RUNNING:
		return "already running";
	case B_LAUNCH_FAILED:
		return "launch failed";
	case B_DELIVERED_LATE:
		return "sent whole but not taken in time: it is handled late";
	case B_MESSAGE_TOO_BIG:
		return "more than a message holds";
	default:
		break;
	}
	// B_POSIX_ERROR_BASE + 2 becomes strerror(2). The text may be overwritten by a later strerror
	// call, so a caller that keeps it must copy it.
	if (status > B_POSIX_ERROR_BASE && status < B_POSIX_ERROR_BASE + 4096)
		return strerror(status - B_POSIX_ERROR_BASE);
	return "unknown error";
}

std::string SizeText(uint64 bytes)
{
	const char* const units[] = {"KB", "MB", "GB", "TB"};
	if (bytes < 1000)
		return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
	double size = double(bytes);
	int unit = -1;
	// From 1000 bytes up this runs at least once, so unit is a valid index afterwards:
	// 2,100,000,000 is divided three times and gives "2.1 GB".
	while (size >= 999.95 && unit < 3) {
		size /= 1000;
		unit++;
	}
	char text[32];
	snprintf(text, sizeof(text), size < 10 ? "%.1f %s" : "%.0f %s", size, units[unit]);
	return text;
}
