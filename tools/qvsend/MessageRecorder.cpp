// MessageRecorder: flatten to a temporary name, then rename into place.
#include "MessageRecorder.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Record flattens a message in memory, writes the bytes to a dot-named ".part" file in the same
// folder and renames that to the numbered name. The count goes up only after the rename succeeds,
// so a failed message's number is used again by the next one.
MessageRecorder::MessageRecorder(const std::string& folder, const std::string& prefix)
    : fFolder(folder), fPrefix(prefix)
{
}

status_t MessageRecorder::Record(const BMessage& message)
{
	ssize_t size = message.FlattenedSize();
	std::vector<char> bytes(size > 0 ? size_t(size) : 0);
	if (size <= 0 || message.Flatten(bytes.data(), size) != B_OK)
		return B_BAD_VALUE;
	char name[64];
	snprintf(name, sizeof(name), "%s%04d.msg", fPrefix.c_str(), int(fCount + 1));
	std::string path = fFolder + "/" + name;
	std::string temporary = fFolder + "/." + name + ".part";
	int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	if (fd < 0)
		return B_IO_ERROR;
	size_t written = 0;
	// write may take fewer bytes than it was given, so each pass goes on from where the last
	// stopped.
	while (written < bytes.size()) {
		ssize_t chunk = write(fd, bytes.data() + written, bytes.size() - written);
		if (chunk <= 0)
			break;
		written += size_t(chunk);
	}
	bool complete = written == bytes.size() && close(fd) == 0;
	if (!complete || rename(temporary.c_str(), path.c_str()) != 0) {
		unlink(temporary.c_str());
		return B_IO_ERROR;
	}
	++fCount;
	return B_OK;
}
