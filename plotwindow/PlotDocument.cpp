// Saving and reading plot documents.
#include "PlotDocument.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BFile.h"
#include "BNodeInfo.h"
#include "FileContents.h"

namespace {

status_t ErrnoStatus()
{
	return errno != 0 ? -errno : B_ERROR;
}

// The document is flattened straight into the file: a large set's archive goes
// out from the message's own bytes, never copied.
class FileWriter : public BDataIO
{
public:
	explicit FileWriter(int fd) : fFD(fd) {}

	ssize_t Read(void*, size_t) override { return B_NOT_ALLOWED; }
	ssize_t Write(const void* buffer, size_t size) override
	{
		ssize_t written;
		do
			written = write(fFD, buffer, size);
		while (written < 0 && errno == EINTR);
		return written < 0 ? ssize_t(ErrnoStatus()) : written;
	}

private:
	int fFD;
};

// The new file's mode: the old file's, else what the user's mask leaves of 0666.
mode_t NewFileMode(const std::string& path)
{
	struct stat old;
	if (stat(path.c_str(), &old) == 0)
		return old.st_mode & 07777;
	mode_t mask = umask(0);
	umask(mask);
	return 0666 & ~mask;
}

// Types the new file; a file system without attributes leaves the type to the
// name's pattern.
void TypeFile(const std::string& path, const SPlotProgram& program)
{
	BNode node(path.c_str());
	BNodeInfo info(&node);
	info.SetType(program.documentType);
	info.SetPreferredApp(program.signature);
}

} // namespace

status_t SaveDocument(const char* directory, const char* name, const BMessage& document,
                      const SPlotProgram& program)
{
	if (directory == nullptr || name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;
	std::string path = std::string(directory) + "/" + name;
	std::string temporary = std::string(directory) + "/." + name + ".XXXXXX";
	int fd = mkstemp(temporary.data());
	if (fd < 0)
		return ErrnoStatus();
	FileWriter file(fd);
	status_t status = document.Flatten(&file);
	if (status == B_OK && fsync(fd) != 0)
		status = ErrnoStatus();
	fchmod(fd, NewFileMode(path));
	if (close(fd) != 0 && status == B_OK)
		status = ErrnoStatus();
	if (status == B_OK) {
		TypeFile(temporary, program);
		if (rename(temporary.c_str(), path.c_str()) != 0)
			status = ErrnoStatus();
	}
	if (status != B_OK) {
		unlink(temporary.c_str());
		return status;
	}
	// The rename itself reaches the disk with the folder. When the folder
	// cannot be flushed the whole new document has the name but may lose it
	// in a crash: the save is not done.
	int folder = open(directory, O_RDONLY | O_DIRECTORY);
	if (folder < 0)
		return B_OK;
	status = fsync(folder) == 0 ? B_OK : ErrnoStatus();
	close(folder);
	return status;
}

status_t GetDocumentType(const entry_ref& ref, std::string* type)
{
	BNode node(&ref);
	if (node.InitCheck() != B_OK)
		return B_ENTRY_NOT_FOUND;
	BNodeInfo info(&node);
	char buffer[B_MIME_TYPE_LENGTH] = {};
	if (info.GetType(buffer) != B_OK || buffer[0] == '\0')
		return B_BAD_TYPE;
	*type = buffer;
	return B_OK;
}

bool IsDocumentOf(const std::string& type, const SPlotProgram& program)
{
	return type == program.documentType || type == kPlotDocumentType;
}

status_t ReadDocument(const entry_ref& ref, BMessage* document)
{
	BFile file(&ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();
	// Read once, into the bytes the document then keeps as its own.
	ByteBuffer bytes;
	if (ReadFileContents(&file, &bytes) != B_OK)
		return B_IO_ERROR;
	return document->Unflatten(std::move(bytes));
}

EDocumentCheck CheckDocument(const BMessage* refs, const SPlotProgram& program, entry_ref* ref)
{
	if (refs->FindRef("refs", ref) != B_OK)
		return kNoDocument;
	std::string type;
	status_t typed = GetDocumentType(*ref, &type);
	if (typed == B_ENTRY_NOT_FOUND)
		return kNoDocument;
	return typed == B_OK && IsDocumentOf(type, program) ? kProgramDocument : kOtherType;
}
