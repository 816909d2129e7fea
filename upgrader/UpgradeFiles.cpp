// Reading old data files and writing version-2 ones.
#include "UpgradeFiles.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "BFile.h"
#include "BMimeType.h"
#include "BNode.h"
#include "BNodeInfo.h"
#include "MessageFormat.h"
#include "QVData.h"
#include "QVDataFile.h"
#include "QVOldData.h"

namespace {

const char* const kOldType = "application/x-quorvel-native";
const char* const kNewType = "application/x-quorvel.V2";
const char* const kPreferredApp = "application/x-Quorvel";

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
	uint32 declared = ReadLE32(header + 8);
	if (ReadLE32(header) != kMagic || declared <= kHeaderSize || off_t(declared) > fileSize)
		return content->Unflatten(file);
	ReadBuffer bytes(declared);
	if (bytes.Data() == nullptr || !ReadWhole(file, bytes.Data(), declared))
		return B_BAD_VALUE;
	return content->Unflatten(bytes.Data(), declared);
}

} // namespace

file_check CheckFileType(const entry_ref* ref)
{
	BNode node(ref);
	if (node.InitCheck() != B_OK)
		return kFileUnreadable;
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH] = {};
	if (info.GetType(type) != B_OK)
		return kFileUnreadable;
	return std::string(type) == kOldType ? kFileOldType : kFileOtherType;
}

bool ReadOldSets(const entry_ref* ref, std::vector<std::unique_ptr<QVOldData>>* sets)
{
	BFile file(ref, B_READ_WRITE);
	if (file.InitCheck() != B_OK)
		return false;
	BMessage content;
	if (UnflattenFile(&file, &content) != B_OK)
		return true;
	BMessage archive;
	for (int32 i = 0; content.FindMessage("qvdataset", i, &archive) == B_OK; i++) {
		auto* set = dynamic_cast<QVOldData*>(QVOldData::Instantiate(&archive));
		if (set == nullptr)
			break;
		sets->emplace_back(set);
	}
	return true;
}

bool WriteVersion2File(const entry_ref* ref, const std::vector<std::unique_ptr<QVOldData>>& sets,
                       QVData* (*convert)(QVOldData* old))
{
	std::string path = ref->Path();
	if (ref->name.empty() || !RenameNoReplace(path, path + ".old"))
		return false;
	entry_ref temporary(ref->directory.c_str(),
	                    ("." + ref->name + ".upgrading-" + std::to_string(getpid())).c_str());
	bool written = false;
	{
		QVDataFile file(&temporary);
		file.Clear();
		if (file.InitCheck() == B_OK) {
			written = true;
			for (const std::unique_ptr<QVOldData>& old : sets) {
				std::unique_ptr<QVData> set(convert(old.get()));
				written = file.AddData(set.get(), true) == B_OK && written;
			}
			BNodeInfo info(&file);
			info.SetType(kNewType);
			info.SetPreferredApp(kPreferredApp);
		}
	}
	if (!written || !RenameNoReplace(temporary.Path(), path)) {
		unlink(temporary.Path().c_str());
		return false;
	}
	BMimeType type(kNewType);
	if (!type.IsInstalled())
		type.Install();
	return true;
}
