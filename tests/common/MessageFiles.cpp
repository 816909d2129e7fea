// Message files written and read by the tests.
#include "tests/common/MessageFiles.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

// Moves whole files and flattened messages between disk and memory, lists folders, and spoils one
// record of a message. WriteMessageFile goes through FlatBytes and WriteFile, and ReadMessageFile
// through ReadFile and Unflatten. An empty string stands for failure in between, so both return
// false on one. Existence is asked with lstat, which looks at a link itself and not at its target.
bool Exists(const std::string& path)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0;
}

std::string ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
	// Opening this way empties a file that already exists, so the bytes replace its content.
	std::ofstream file(path, std::ios::binary);
	file.write(bytes.data(), std::streamsize(bytes.size()));
	return bool(file);
}

std::string FlatBytes(const BMessage& message)
{
	std::string bytes(size_t(message.FlattenedSize()), '\0');
	if (message.Flatten(bytes.data(), ssize_t(bytes.size())) != B_OK)
		return std::string();
	return bytes;
}

// The length is taken as given and not checked against the body, so a test can declare a wrong
// one. 258 becomes the bytes 2, 1, 0, 0.
std::string WithLength(uint32 length, const std::string& body)
{
	std::string bytes(4, '\0');
	for (int shift = 0; shift < 4; ++shift)
		bytes[size_t(shift)] = char(length >> (shift * 8));
	return bytes + body;
}

bool WriteMessageFile(const std::string& path, const BMessage& message)
{
	std::string bytes = FlatBytes(message);
	return !bytes.empty() && WriteFile(path, bytes);
}

bool ReadMessageFile(const std::string& path, BMessage* message)
{
	std::string bytes = ReadFile(path);
	return !bytes.empty() && message->Unflatten(bytes.data(), ssize_t(bytes.size())) == B_OK;
}

std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix)
{
	std::vector<std::string> names;
	if (DIR* directory = opendir(folder.c_str())) {
		while (dirent* entry = readdir(directory)) {
			std::string name = entry->d_name;
			// The size check must come before the compare, since the subtraction would wrap for a
			// name shorter than the suffix.
			if (name[0] != '.' && name.size() >= suffix.size() &&
			    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
				names.push_back(name);
		}
		closedir(directory);
	}
	// readdir promises no order, so sorting keeps the result repeatable. A folder that cannot be
	// opened gives an empty list.
	std::sort(names.begin(), names.end());
	return names;
}

std::vector<std::string> EntriesIn(const std::string& folder)
{
	std::vector<std::string> names;
	if (DIR* directory = opendir(folder.c_str())) {
		while (dirent* entry = readdir(directory)) {
			std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.push_back(name);
		}
		closedir(directory);
	}
	std::sort(names.begin(), names.end());
	return names;
}

bool DamageRecord(BMessage* document, int32 set, int32 record)
{
	BMessage archive, item;
	int16 fields = 0;
	// Nothing has been changed yet when one of these lookups fails.
	if (document->FindMessage("qvdataset", set, &archive) != B_OK ||
	    archive.FindMessage("qvrecs", record, &item) != B_OK ||
	    item.FindInt16("drnumf", &fields) != B_OK)
		return false;
	// The raised count goes back from the inside out: item into archive, then archive into
	// document. A record declaring 3 fields now declares 4, with its values untouched.
	return item.ReplaceInt16("drnumf", int16(fields + 1)) == B_OK &&
	       archive.ReplaceMessage("qvrecs", record, &item) == B_OK &&
	       document->ReplaceMessage("qvdataset", set, &archive) == B_OK;
}
