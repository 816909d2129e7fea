// A tool's input, read whole.
#include "tools/common/ToolInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/BFile.h"
#include "platform/storage/FileContents.h"

namespace {

// Reads an input to its end into one buffer, choosing the route by what the path is: a regular
// file goes through ReadFileContents, while standard input and whatever else opens is read piece
// by piece until read returns 0. ReadInput wraps both routes: it empties the buffer first, turns a
// failed allocation into a message, and leaves the buffer empty on failure.
constexpr size_t kPiece = 1 << 20;

bool ReadStream(int fd, ByteBuffer* bytes, std::string* whyNot)
{
	for (;;) {
		size_t have = bytes->size();
		bytes->resize(have + kPiece);
		ssize_t got = read(fd, bytes->data() + have, kPiece);
		// Trims the buffer to what arrived, so that the next piece follows without a gap: with
		// nothing held and 300 bytes read, the size goes to 1048576 and back to 300.
		bytes->resize(have + size_t(std::max<ssize_t>(got, 0)));
		if (got < 0 && errno == EINTR)
			continue;
		if (got == 0)
			return true;
		if (got < 0) {
			*whyNot = strerror(errno);
			return false;
		}
	}
}

bool ReadFile(const std::string& path, ByteBuffer* bytes, std::string* whyNot)
{
	BFile file(path.c_str(), B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = ReadFileContents(&file, bytes);
	if (status == B_OK)
		return true;
	*whyNot = strerror_status(status);
	return false;
}

bool Read(const std::string& path, ByteBuffer* bytes, std::string* whyNot)
{
	if (IsStandardInput(path))
		return ReadStream(STDIN_FILENO, bytes, whyNot);
	struct stat info
	{
	};
	// A path that stat cannot reach falls through to open, whose errno then gives the reason.
	if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
		return ReadFile(path, bytes, whyNot);
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		*whyNot = strerror(errno);
		return false;
	}
	bool read = ReadStream(fd, bytes, whyNot);
	close(fd);
	return read;
}

} // namespace

bool IsStandardInput(const std::string& path)
{
	return path == "-";
}

std::string InputName(const std::string& path)
{
	return IsStandardInput(path) ? "standard input" : path;
}

bool ReadInput(const std::string& path, ByteBuffer* bytes, std::string* whyNot)
{
	bytes->clear();
	bool read = false;
	try {
		read = Read(path, bytes, whyNot);
	} catch (const std::bad_alloc&) {
		struct stat info
		{
		};
		bool sized = !IsStandardInput(path) && stat(path.c_str(), &info) == 0;
		size_t size = sized ? size_t(info.st_size) : bytes->size();
		*whyNot = "too large for the memory (" + std::to_string(size) + " bytes)";
	}
	// Pieces read before a failure are dropped, so a caller cannot take them for the whole input.
	if (!read)
		*bytes = ByteBuffer();
	return read;
}
