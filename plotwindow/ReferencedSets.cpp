// Data files sent by reference, read from the descriptor that holds them.
#include "plotwindow/ReferencedSets.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/BFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/SetsByReference.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/BDataIO.h"
#include "platform/support/entry_ref.h"
#include "plotwindow/DataFileDocument.h"
#include "plotwindow/DataFileSets.h"
#include "plotwindow/PlotDocument.h"

namespace {

// An open descriptor as the whole-file reader takes it: reads only.
class HeldFileIO : public BPositionIO
{
public:
	// The descriptor is borrowed: nothing here closes it, so the caller must keep it open as long
	// as this object is used.
	explicit HeldFileIO(int fd) : fFD(fd) {}

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		// pread leaves the descriptor's own offset alone, so reading does not disturb others who
		// share it.
		ssize_t got = pread(fFD, buffer, size, position);
		return got >= 0 ? got : status_from_errno(errno);
	}
	ssize_t WriteAt(off_t, const void*, size_t) override { return B_NOT_ALLOWED; }
	off_t Seek(off_t position, uint32) override { return fPosition = position; }
	off_t Position() const override { return fPosition; }
	status_t GetSize(off_t* size) const override
	{
		struct stat info;
		if (fstat(fFD, &info) != 0)
			return status_from_errno(errno);
		*size = info.st_size;
		return B_OK;
	}

private:
	int fFD;
	off_t fPosition = 0;
};

} // namespace

// Judges by the first ref and its recorded type, without looking at the contents as
// StartsAsDataFile does.
bool IsDataFileReference(const BMessage& refs)
{
	entry_ref ref;
	std::string type;
	return refs.FindRef("refs", &ref) == B_OK && GetDocumentType(ref, &type) == B_OK &&
	       type == kDataFileType;
}

bool StartsAsDataFile(const entry_ref& ref)
{
	BFile file(&ref, B_READ_ONLY);
	char head[4] = {};
	// The size is compared signed, so an error code and a file under four bytes both answer false.
	return file.InitCheck() == B_OK &&
	       file.ReadAt(0, head, sizeof(head)) == ssize_t(sizeof(head)) &&
	       IsDataFileHead(head, sizeof(head));
}

namespace {

// The sets of a file that starts as a data file, or why not, about `subject`.
status_t ReadSetsOf(BPositionIO* file, const std::string& subject,
                    std::vector<std::unique_ptr<QVData>>* sets, std::string* why)
{
	std::string reason;
	// Whatever stopped the reader, the caller gets B_BAD_VALUE, and the particular cause survives
	// in the text alone.
	if (ReadDataFileSets(file, sets, &reason) != B_OK) {
		*why = subject + " does not read as a version-2 data file: " + reason;
		return B_BAD_VALUE;
	}
	if (sets->empty()) {
		*why = subject + " holds no data set";
		return B_BAD_DATA;
	}
	return B_OK;
}

} // namespace

status_t ReadReferencedSets(int fd, const BMessage& refs,
                            std::vector<std::unique_ptr<QVData>>* sets, std::string* whyNot)
{
	sets->clear();
	// Comes before any read, so that a file that no longer matches its reference is refused
	// without being parsed.
	if (CheckFileReference(refs, fd, whyNot) != B_OK)
		return B_BAD_DATA;
	HeldFileIO file(fd);
	char head[4] = {};
	// In a file under four bytes the rest of `head` stays zero, and the head check below decides.
	ssize_t got = file.ReadAt(0, head, sizeof(head));
	if (got < 0) {
		*whyNot = strerror_status(status_t(got));
		return B_IO_ERROR;
	}
	if (!IsDataFileHead(head, sizeof(head))) {
		*whyNot = "it is not a version-2 data file";
		return B_BAD_DATA;
	}
	// With "it" as subject the reason reads, for example, "it holds no data set".
	return ReadSetsOf(&file, "it", sets, whyNot);
}

status_t ReadDataFileAt(const entry_ref& ref, const std::string& subject,
                        std::vector<std::unique_ptr<QVData>>* sets, std::string* why)
{
	sets->clear();
	BFile file(&ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		*why = strerror_status(file.InitCheck());
		return B_ENTRY_NOT_FOUND;
	}
	// The head is not checked first here: the reader itself has to refuse a file of another kind.
	return ReadSetsOf(&file, subject, sets, why);
}
