// Paths: joining and normalising, without touching the file system.
#include "platform/storage/BPath.h"

#include <unistd.h>
#include <vector>

// Works on the text of a path alone, so symbolic links are not followed and nothing named need
// exist. Both SetTo forms end in Normalise, and Append and GetParent go back through SetTo, so a
// stored path has one form. fPath holds text only while fStatus is B_OK.
static std::string Normalise(const std::string& path)
{
	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		std::string part = path.substr(start, end - start);
		if (part == "..") {
			// At the root ".." has nothing to remove and is dropped: "/../a" gives "/a", and
			// "/a//b/../c/" gives "/a/c".
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".") {
			parts.push_back(part);
		}
		start = end + 1;
	}
	std::string result;
	for (const std::string& part : parts) {
		result += '/';
		result += part;
	}
	return result.empty() ? "/" : result;
}

status_t BPath::SetTo(const char* path, const char* leaf)
{
	Unset();
	if (path == nullptr || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	if (leaf != nullptr && leaf[0] == '/')
		return fStatus = B_BAD_VALUE;
	std::string full = path;
	if (full[0] != '/') {
		char cwd[4096];
		if (getcwd(cwd, sizeof(cwd)) == nullptr)
			return fStatus = B_ERROR;
		full = std::string(cwd) + "/" + full;
	}
	if (leaf != nullptr && leaf[0] != '\0') {
		full += '/';
		full += leaf;
	}
	fPath = Normalise(full);
	return fStatus = B_OK;
}

status_t BPath::SetTo(const entry_ref* ref)
{
	if (ref == nullptr || ref->directory.empty()) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return SetTo(ref->directory.c_str(), ref->name.empty() ? nullptr : ref->name.c_str());
}

void BPath::Unset()
{
	fPath.clear();
	fStatus = B_NO_INIT;
}

status_t BPath::Append(const char* path)
{
	if (fStatus != B_OK)
		return fStatus;
	if (path == nullptr || path[0] == '/')
		return B_BAD_VALUE;
	// SetTo clears fPath before it reads its argument, so the text is copied out first.
	std::string base = fPath;
	return SetTo(base.c_str(), path);
}

status_t BPath::GetParent(BPath* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK || fPath == "/") {
		parent->Unset();
		return B_ENTRY_NOT_FOUND;
	}
	return parent->SetTo(fPath.c_str(), "..");
}

const char* BPath::Leaf() const
{
	if (fStatus != B_OK)
		return nullptr;
	// For "/" this points at the closing null, an empty leaf. The pointer lasts until fPath
	// changes.
	return fPath.c_str() + fPath.rfind('/') + 1;
}
