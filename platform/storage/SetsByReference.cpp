// Sets sent inline or by reference.
#include "platform/storage/SetsByReference.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/app/AppDefs.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/MessageFrame.h"
#include "platform/support/entry_ref.h"

// Chooses by size how sets travel, and builds and checks the message that names a file. The path
// form of MakeFileReference examines the file and passes the result to the other form, which
// records its size and change time. CheckFileReference compares both with an open descriptor, so
// the two sides must share ChangeTime.
const char* const kReferenceSizeField = "qvfsize";
const char* const kReferenceChangeField = "qvfchanged";

namespace {

int64 ChangeTime(const struct stat& info)
{
	return int64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

ESetsTransfer ChooseSetsTransfer(uint64 messageSize, uint64 referenceSize)
{
	// The second test holds whatever `referenceSize` a sender picks, so a high threshold cannot
	// force an oversized message inline.
	if (messageSize > referenceSize || messageSize > MessageFrame::kMaxMessageSize)
		return kSendByReference;
	return kSendInline;
}

status_t MakeFileReference(const std::string& path, BMessage* message, std::string* whyNot)
{
	char absolute[PATH_MAX];
	struct stat info;
	if (realpath(path.c_str(), absolute) == nullptr || stat(absolute, &info) != 0) {
		*whyNot = path + ": " + strerror(errno);
		return B_ENTRY_NOT_FOUND;
	}
	std::string folder, name;
	SplitFilePath(absolute, &folder, &name);
	MakeFileReference(entry_ref(folder.c_str(), name.c_str()), info, message);
	return B_OK;
}

void MakeFileReference(const entry_ref& ref, const struct stat& info, BMessage* message)
{
	// Clears a reused message, so that no earlier refs or fields remain.
	message->MakeEmpty();
	message->what = B_REFS_RECEIVED;
	message->AddRef("refs", &ref);
	message->AddInt64(kReferenceSizeField, int64(info.st_size));
	message->AddInt64(kReferenceChangeField, ChangeTime(info));
}

status_t CheckFileReference(const BMessage& message, int fd, std::string* whyNot)
{
	int64 size = 0;
	int64 changed = 0;
	if (message.FindInt64(kReferenceSizeField, &size) != B_OK ||
	    message.FindInt64(kReferenceChangeField, &changed) != B_OK)
		return B_OK;
	struct stat info;
	// Examining the descriptor judges the file that was opened, even if its path now names
	// another.
	if (fstat(fd, &info) != 0) {
		*whyNot = strerror(errno);
		return B_BAD_DATA;
	}
	// Sent at 100 bytes, a file of 80 is "shorter"; one of 120, or of 100 with another time,
	// "changed".
	if (int64(info.st_size) < size)
		*whyNot = "it is shorter than when it was sent";
	else if (int64(info.st_size) != size || ChangeTime(info) != changed)
		*whyNot = "it changed after it was sent";
	else
		return B_OK;
	return B_BAD_DATA;
}
