// A table file mapped for reading, and the end of the process when the file
// is cut while it is read.
#include "tools/qvimport/MappedTable.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written from the signal handler, which may call nothing that allocates.
char gCutLine[1024];
size_t gCutLength = 0;
struct sigaction gFormerAction;

void OnPageGone(int)
{
	ssize_t written = write(STDERR_FILENO, gCutLine, gCutLength);
	(void)written;
	_exit(1);
}

} // namespace

MappedTable::~MappedTable()
{
	if (fBytes == nullptr)
		return;
	munmap(fBytes, fSize);
	sigaction(SIGBUS, &gFormerAction, nullptr);
}

bool MappedTable::Map(const std::string& path, const std::string& cutLine)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	struct stat info;
	bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
	void* bytes =
	    regular ? mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
	close(fd);
	if (bytes == MAP_FAILED)
		return false;
	fBytes = bytes;
	fSize = size_t(info.st_size);
	gCutLength = std::min(cutLine.size(), sizeof(gCutLine));
	memcpy(gCutLine, cutLine.data(), gCutLength);
	struct sigaction action = {};
	action.sa_handler = OnPageGone;
	sigemptyset(&action.sa_mask);
	sigaction(SIGBUS, &action, &gFormerAction);
	return true;
}
