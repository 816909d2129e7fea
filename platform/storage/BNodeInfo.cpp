// Node type and preferred application: the attributes "user.mime_type" and
// "user.quorvel.preferred_app", and the suite's patterns for untyped files.
#include "platform/storage/BNodeInfo.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/storage/BMimeType.h"
#include "platform/storage/StorageDefs.h"

static const char* const kTypeAttr = "user.mime_type";
static const char* const kAppAttr = "user.quorvel.preferred_app";
// As many first bytes as the magic looks at.
static const size_t kTypedHeadSize = 40;
// What the desktop calls a file of no known type.
static const char* const kUnknownType = "application/octet-stream";

status_t BNodeInfo::SetTo(BNode* node)
{
	// The node is not owned: the caller must keep it alive for as long as this object uses it.
	fNode = node != nullptr && node->InitCheck() == B_OK ? node : nullptr;
	return InitCheck();
}

static bool EndsWith(const char* text, const char* suffix)
{
	size_t length = strlen(text), suffixLength = strlen(suffix);
	// The length test comes first, as it keeps the pointer from landing before the text. For
	// "a.qvd2" and ".qvd2" the comparison starts at 6 - 5 = 1.
	return length >= suffixLength && strcmp(text + length - suffixLength, suffix) == 0;
}

// A plot document's first bytes, whichever plotter wrote it: a flattened
// message (header "FOB1", little-endian) of code 'QVda' whose first field is
// the set archives "qvdataset" ('MSGG'), one item (the name at byte 27) or
// several (a count first, the name at byte 31). An old data file has the
// same form; its name tells it apart.
static bool IsPlotDocumentHead(const char* head, size_t size)
{
	static const char kName[] = "\tqvdataset";
	const size_t nameSize = sizeof(kName) - 1;
	auto at = [head, size](size_t offset, const char* bytes, size_t count) {
		return offset + count <= size && memcmp(head + offset, bytes, count) == 0;
	};
	return at(0, "1BOF", 4) && at(12, "adVQ", 4) && at(18, "GGSM", 4) &&
	       (at(26, kName, nameSize) || at(30, kName, nameSize));
}

const char* BNodeInfo::GuessType(const char* path, const void* head, size_t headSize)
{
	struct Pattern
	{
		const char* suffix;
		const char* type;
	};
	static const Pattern kPatterns[] = {
	    {".qvdist", "application/x-ruvazoze-native"},
	    {".qvregr", "application/x-zoziraze-native"},
	    {".qvdata", "application/x-quorvel-native"},
	    {".qvd2", "application/x-quorvel.V2"},
	};
	// The content before the name: a version-2 file copied without its
	// attributes may still carry the old file's name. Its magic 'DFv2' is
	// stored little-endian: "2vFD".
	if (head != nullptr && headSize >= 4 && memcmp(head, "2vFD", 4) == 0)
		return "application/x-quorvel.V2";
	if (path != nullptr) {
		for (const Pattern& pattern : kPatterns) {
			if (EndsWith(path, pattern.suffix))
				return pattern.type;
		}
	}
	if (head != nullptr && IsPlotDocumentHead(static_cast<const char*>(head), headSize))
		return kPlotDocumentType;
	return nullptr;
}

status_t BNodeInfo::GetType(char* type) const
{
	if (fNode == nullptr)
		return B_NO_INIT;
	if (type == nullptr)
		return B_BAD_VALUE;
	std::string stored;
	if (fNode->ReadAttrString(kTypeAttr, &stored) == B_OK && BMimeType::IsValid(stored.c_str())) {
		snprintf(type, B_MIME_TYPE_LENGTH, "%s", stored.c_str());
		return B_OK;
	}
	char head[kTypedHeadSize] = {};
	ssize_t headSize = 0;
	int fd = open(fNode->NodePath().c_str(), O_RDONLY | O_CLOEXEC);
	if (fd >= 0) {
		headSize = read(fd, head, sizeof(head));
		close(fd);
	}
	const char* guessed =
	    GuessType(fNode->NodePath().c_str(), head, headSize > 0 ? size_t(headSize) : 0);
	snprintf(type, B_MIME_TYPE_LENGTH, "%s", guessed != nullptr ? guessed : kUnknownType);
	return B_OK;
}

status_t BNodeInfo::SetType(const char* type)
{
	if (fNode == nullptr)
		return B_NO_INIT;
	if (type == nullptr)
		return fNode->RemoveAttr(kTypeAttr);
	if (!BMimeType::IsValid(type))
		return B_BAD_VALUE;
	// The terminator is not stored; ReadAttrString takes the length from the attribute itself.
	return fNode->WriteAttr(kTypeAttr, type, strlen(type));
}

status_t BNodeInfo::GetPreferredApp(char* signature) const
{
	if (fNode == nullptr)
		return B_NO_INIT;
	if (signature == nullptr)
		return B_BAD_VALUE;
	std::string stored;
	status_t status = fNode->ReadAttrString(kAppAttr, &stored);
	// There is no fallback as in GetType: the error is returned and the caller's buffer stays
	// untouched.
	if (status != B_OK)
		return status;
	snprintf(signature, B_MIME_TYPE_LENGTH, "%s", stored.c_str());
	return B_OK;
}

status_t BNodeInfo::SetPreferredApp(const char* signature)
{
	if (fNode == nullptr)
		return B_NO_INIT;
	if (signature == nullptr)
		return fNode->RemoveAttr(kAppAttr);
	if (!BMimeType::IsValid(signature))
		return B_BAD_VALUE;
	return fNode->WriteAttr(kAppAttr, signature, strlen(signature));
}
