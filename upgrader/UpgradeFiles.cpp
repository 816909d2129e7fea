// Reading old data files and writing version-2 ones.
#include "upgrader/UpgradeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "datamodel/QVData.h"
#include "datamodel/gen2/QVDataFile.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BNode.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/MessageFormat.h"
#include "services/broadcast/SuiteProtocol.h"
#include "upgrader/QVOldData.h"

namespace {

const char* const kOldType = "application/x-quorvel-native";
const char* const kNewType = "application/x-quorvel.V2";
const char* const kPreferredApp = "application/x-Quorvel";

std::string StatusText(status_t status)
{
	return strerror_status(status);
}

// Renames `from` to `to` only when nothing is called `to`, in one step, so that
// no file of that name is ever replaced.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
	if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
		return true;
	if (errno != EINVAL && errno != ENOSYS)
		return false;
	// A file system without the flag: a hard link fails on an existing name too.
	if (link(from.c_str(), to.c_str()) != 0)
		return false;
	unlink(from.c_str());
	return true;
}

// The bytes [0, size) of the file, read at once; false when fewer arrive.
bool ReadWhole(BFile* file, char* bytes, size_t size)
{
	size_t have = 0;
	while (have < size) {
		ssize_t got = file->ReadAt(off_t(have), bytes + have, size - have);
		if (got <= 0)
			return false;
		have += size_t(got);
	}
	return true;
}

// Memory for a file's bytes, in huge pages where the system gives them: fresh
// memory touched a small page at a time costs more than reading the file.
class ReadBuffer
{
public:
	explicit ReadBuffer(size_t size) : fSize(size)
	{
		void* memory =
		    mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (memory == MAP_FAILED)
			return;
		madvise(memory, size, MADV_HUGEPAGE);
		fData = static_cast<char*>(memory);
	}
	~ReadBuffer()
	{
		if (fData != nullptr)
			munmap(fData, fSize);
	}
	ReadBuffer(const ReadBuffer&) = delete;
	ReadBuffer& operator=(const ReadBuffer&) = delete;

	char* Data() const { return fData; }

private:
	char* fData = nullptr;
	size_t fSize;
};

// The file's message, read in one piece: its header declares the message's
// size, so the bytes need not be gathered as they arrive. A header that does
// not hold up, or a size past the file's end, goes to the stream reader, which
// refuses it.
status_t UnflattenFile(BFile* file, BMessage* content)
{
	using namespace message_format;
	uint8 header[kHeaderSize];
	off_t fileSize = 0;
	if (file->GetSize(&fileSize) != B_OK ||
	    !ReadWhole(file, reinterpret_cast<char*>(header), kHeaderSize))
		return content->Unflatten(file);
	uint32 declared = ReadLE32(header + kSizeOffset);
	if (ReadLE32(header + kMagicOffset) != kMagic || declared <= kHeaderSize ||
	    off_t(declared) > fileSize)
		return content->Unflatten(file);
	ReadBuffer bytes(declared);
	if (bytes.Data() == nullptr || !ReadWhole(file, bytes.Data(), declared))
		return B_BAD_VALUE;
	return content->Unflatten(bytes.Data(), declared);
}

// The old file under its ".old" name, given its own name back unless the
// conversion is done with it.
class OldFileName
{
public:
	OldFileName(std::string path) : fPath(std::move(path)), fOldPath(fPath + ".old") {}
	~OldFileName()
	{
		if (fMoved)
			Restore();
	}
	OldFileName(const OldFileName&) = delete;
	OldFileName& operator=(const OldFileName&) = delete;

	bool Move() { return fMoved = RenameNoReplace(fPath, fOldPath); }
	// False when the name could not be given back (the file stays ".old").
	bool Restore()
	{
		fMoved = false;
		return RenameNoReplace(fOldPath, fPath);
	}
	void Keep() { fMoved = false; }

private:
	std::string fPath;
	std::string fOldPath;
	bool fMoved = false;
};

// Writes the sets into `temporary`, at most a file's worth; B_OK or what
// failed, in `failure`.
status_t WriteSets(const TemporaryFile& temporary,
                   const std::vector<std::unique_ptr<QVOldData>>& sets,
                   QVData* (*convert)(QVOldData* old), version2_outcome* outcome)
{
	QVDataFile file(temporary.Path().c_str());
	status_t status = file.Clear();
	if (status == B_OK)
		status = file.InitCheck();
	if (status != B_OK) {
		status = status == QVDataFile::kWrongVersion ? B_IO_ERROR : status;
		outcome->failure = "the new file could not be written (" + StatusText(status) + ")";
		return status;
	}
	size_t count = std::min(sets.size(), size_t(QVDataFile::kMaxSets));
	outcome->setsLeftOut = int32(sets.size() - count);
	for (size_t i = 0; i < count; i++) {
		std::unique_ptr<QVData> set(convert(sets[i].get()));
		status = file.AddData(set.get(), true);
		if (status != B_OK) {
			outcome->failure = "writing data set " + std::to_string(i + 1) +
			                   " into the new file failed (" + StatusText(status) + ")";
			return status;
		}
	}
	BNodeInfo info(&file);
	status = info.SetType(kNewType);
	if (status == B_OK)
		status = info.SetPreferredApp(kPreferredApp);
	if (status != B_OK)
		outcome->typeNotWritten = StatusText(status);
	return B_OK;
}

} // namespace

file_check CheckFileType(const entry_ref* ref, std::string* typeName)
{
	BNode node(ref);
	if (node.InitCheck() != B_OK)
		return kFileUnreadable;
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH] = {};
	if (info.GetType(type) != B_OK)
		return kFileUnreadable;
	if (typeName != nullptr)
		*typeName = type;
	return std::string(type) == kOldType ? kFileOldType : kFileOtherType;
}

status_t ReadOldSets(const entry_ref* ref, std::vector<std::unique_ptr<QVOldData>>* sets,
                     std::string* whyNot)
{
	BFile file(ref, B_READ_WRITE);
	if (file.InitCheck() != B_OK) {
		*whyNot = "the file cannot be opened (" + StatusText(file.InitCheck()) + ")";
		return B_FILE_ERROR;
	}
	BMessage content;
	status_t read = UnflattenFile(&file, &content);
	if (read != B_OK) {
		*whyNot = "its content does not read as a message, it is cut short or damaged (" +
		          StatusText(read) + ")";
		return B_BAD_VALUE;
	}
	BMessage archive;
	size_t first = sets->size();
	for (int32 i = 0; content.FindMessage(kDataSetField, i, &archive) == B_OK; i++) {
		std::unique_ptr<BArchivable> object(QVOldData::Instantiate(&archive));
		auto* set = dynamic_cast<QVOldData*>(object.get());
		if (set == nullptr)
			break;
		if (set->RefusedRecords() > 0) {
			*whyNot = "data set " + std::to_string(i + 1) + ", " + set->FirstRefusal();
			sets->resize(first);
			return B_BAD_DATA;
		}
		object.release();
		sets->emplace_back(set);
	}
	if (sets->size() == first) {
		*whyNot = "it holds no data set";
		return B_BAD_VALUE;
	}
	return B_OK;
}

version2_outcome WriteVersion2File(const entry_ref* ref,
                                   const std::vector<std::unique_ptr<QVOldData>>& sets,
                                   QVData* (*convert)(QVOldData* old))
{
	version2_outcome outcome;
	std::string path = ref->Path();
	struct stat oldInfo;
	if (ref->name.empty() || stat(path.c_str(), &oldInfo) != 0) {
		outcome.status = B_FILE_EXISTS;
		return outcome;
	}
	// A ".old" file already there is the user's: the file is left alone.
	struct stat taken;
	if (lstat((path + ".old").c_str(), &taken) == 0) {
		outcome.status = B_FILE_EXISTS;
		return outcome;
	}

	// The new file is written whole before the old one gives up its name, so
	// that a run killed while writing leaves the old file where it was; the
	// temporaries of killed runs go first.
	TemporaryFile temporary(ref->directory, oldInfo.st_mode & 07777);
	outcome.status = temporary.InitCheck();
	if (outcome.status != B_OK)
		outcome.failure = "the new file could not be created (" + StatusText(outcome.status) + ")";
	if (outcome.status == B_OK)
		outcome.status = WriteSets(temporary, sets, convert, &outcome);
	if (outcome.status == B_OK) {
		outcome.status = temporary.Finish();
		if (outcome.status != B_OK)
			outcome.failure =
			    "the new file could not be saved (" + StatusText(outcome.status) + ")";
	}
	if (outcome.status != B_OK)
		return outcome;

	OldFileName oldName(path);
	if (!oldName.Move()) {
		// A ".old" file that came meanwhile is the user's too.
		outcome.status = errno == EEXIST ? B_FILE_EXISTS : status_from_errno(errno);
		if (outcome.status != B_FILE_EXISTS)
			outcome.failure = "the old file could not be renamed " + ref->name + ".old (" +
			                  StatusText(outcome.status) + ")";
		return outcome;
	}
	if (!RenameNoReplace(temporary.Path(), path)) {
		outcome.status = status_from_errno(errno);
		outcome.failure =
		    "the new file could not be given the name (" + StatusText(outcome.status) + ")";
		if (!oldName.Restore())
			outcome.failure +=
			    "; the old file could not get its name back and is " + ref->name + ".old";
		return outcome;
	}
	temporary.Keep();
	oldName.Keep();
	return outcome;
}
