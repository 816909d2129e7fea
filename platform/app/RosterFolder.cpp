// RosterFolder: the roster's directory, its entries, and the checks that keep
// it private to the user.
#include "platform/app/RosterFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app/MessageWire.h"
#include "platform/storage/PrivateFolder.h"

namespace {

// A file that fills the whole buffer is refused by ReadSmallFile as possibly cut short, so the
// largest one accepted is 8191 bytes.
const size_t kMaxInfoSize = 8192;

// A relative or empty XDG_RUNTIME_DIR is ignored. Every program of the user must arrive at the
// same folder to see the others, hence the uid in the fallback: uid 1000 gets /tmp/quorvel-1000.
std::string BaseFolder()
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != nullptr && runtime[0] == '/')
		return std::string(runtime) + "/quorvel";
	return "/tmp/quorvel-" + std::to_string(geteuid());
}

// Makes a single read and fails on an empty file. O_NOFOLLOW refuses a symbolic link in the last
// part of the path.
bool ReadSmallFile(const std::string& path, std::string* contents)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
	if (fd < 0)
		return false;
	char buffer[kMaxInfoSize];
	ssize_t length = read(fd, buffer, sizeof(buffer));
	close(fd);
	if (length <= 0 || size_t(length) == sizeof(buffer))
		return false;
	contents->assign(buffer, size_t(length));
	return true;
}

// Accepts plain decimal digits up to 18446744073709551615, which has 20 digits; a larger 20-digit
// number fails through errno. `value` is left alone on failure.
bool ParseNumber(const std::string& text, uint64* value)
{
	if (text.empty() || text.size() > 20)
		return false;
	char* end = nullptr;
	errno = 0;
	unsigned long long parsed = strtoull(text.c_str(), &end, 10);
	// strtoull alone would skip leading blanks and turn "-1" into a huge number, so the first
	// character must be a digit.
	if (errno != 0 || *end != '\0' || !isdigit(uint8(text[0])))
		return false;
	*value = parsed;
	return true;
}

// Reads "<pid>.info"; false for anything that does not add up.
bool ReadEntry(const std::string& folder, team_id team, RosterEntry* entry)
{
	std::string contents;
	if (!ReadSmallFile(folder + "/" + std::to_string(team) + ".info", &contents))
		return false;
	*entry = RosterEntry();
	entry->team = team;
	size_t start = 0;
	// Bit 1 marks a signature and bit 2 a start time. Only 3, both of them, makes an entry; the
	// other keys may be missing and keep their defaults.
	int found = 0;
	while (start < contents.size()) {
		size_t end = contents.find('\n', start);
		if (end == std::string::npos)
			end = contents.size();
		std::string line = contents.substr(start, end - start);
		start = end + 1;
		// Only the first space separates key from value, so an executable path may contain spaces.
		size_t space = line.find(' ');
		if (space == std::string::npos)
			continue;
		std::string key = line.substr(0, space);
		std::string value = line.substr(space + 1);
		uint64 number = 0;
		if (key == "signature") {
			entry->signature = value;
			found |= 1;
		} else if (key == "executable") {
			entry->executable = value;
		} else if (key == "flags" && ParseNumber(value, &number)) {
			entry->flags = uint32(number);
		} else if (key == "start" && ParseNumber(value, &number)) {
			entry->startTime = number;
			found |= 2;
		} else if (key == "registered" && ParseNumber(value, &number)) {
			entry->registered = bigtime_t(number);
		}
	}
	entry->socketPath = RosterFolder::SocketPath(folder, team);
	return found == 3 && RosterFolder::IsValidSignature(entry->signature.c_str());
}

// The checks run from cheap to costly, as the last one makes a real connection to the program. A
// start time of 0 must be refused first: ProcessStartTime also gives 0 for a process that is gone,
// and the two would match.
bool IsLive(const RosterEntry& entry)
{
	struct stat info
	{
	};
	// A program that crashed leaves its socket behind, and lingers with its
	// start time as long as nobody reaps it: only a socket someone accepts on
	// is a live entry.
	return entry.startTime != 0 && RosterFolder::ProcessStartTime(entry.team) == entry.startTime &&
	       lstat(entry.socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
	       MessageWire::IsAccepting(entry.socketPath);
}

// The 64-bit FNV-1a hash. Separate programs must compute the same value for a signature, because
// it names the lock file they share.
uint64 Fnv1a(const char* text)
{
	uint64 hash = 0xcbf29ce484222325ull;
	for (; *text != '\0'; ++text)
		hash = (hash ^ uint8(*text)) * 0x100000001b3ull;
	return hash;
}

} // namespace

// `path` is set only on success.
status_t RosterFolder::Path(std::string* path, std::string* whyNot)
{
	std::string folder = BaseFolder();
	status_t status = MakePrivateFolder(folder, "roster folder", whyNot);
	if (status == B_OK)
		*path = folder;
	return status;
}

// Gives an empty list when the folder is unusable. Since an entry whose socket takes no connection
// is deleted here, by whichever program happens to look, a program must be listening before it
// calls Publish.
std::vector<RosterEntry> RosterFolder::Entries()
{
	std::vector<RosterEntry> entries;
	std::string folder;
	if (Path(&folder, nullptr) != B_OK)
		return entries;
	DIR* directory = opendir(folder.c_str());
	if (directory == nullptr)
		return entries;
	while (dirent* item = readdir(directory)) {
		std::string name = item->d_name;
		const std::string suffix = ".info";
		// Passes over sockets, lock files and the ".info.new" files that Publish is still writing.
		if (name.size() <= suffix.size() ||
		    name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
			continue;
		// The upper limit keeps the conversion to team_id from changing the number, which would
		// read or remove another team's files.
		uint64 team = 0;
		if (!ParseNumber(name.substr(0, name.size() - suffix.size()), &team) || team == 0 ||
		    team > INT32_MAX)
			continue;
		RosterEntry entry;
		bool readable = ReadEntry(folder, team_id(team), &entry);
		if (readable && IsLive(entry))
			entries.push_back(entry);
		else
			Remove(folder, team_id(team));
	}
	closedir(directory);
	std::sort(entries.begin(), entries.end(), [](const RosterEntry& a, const RosterEntry& b) {
		// Equal registration times fall back to the team, so the order is the same on each call.
		return a.registered != b.registered ? a.registered < b.registered : a.team < b.team;
	});
	return entries;
}

// Goes through Entries, so a lookup also probes the other programs and clears out stale files.
// `entry` is untouched when nothing is found.
bool RosterFolder::FindTeam(team_id team, RosterEntry* entry)
{
	for (const RosterEntry& candidate : Entries()) {
		if (candidate.team == team) {
			*entry = candidate;
			return true;
		}
	}
	return false;
}

bool RosterFolder::FindSignature(const char* signature, RosterEntry* entry)
{
	std::vector<RosterEntry> entries = Entries();
	// Entries sorts oldest first, so walking backwards meets the latest registration first.
	for (auto candidate = entries.rbegin(); candidate != entries.rend(); ++candidate) {
		if (candidate->signature == signature) {
			*entry = *candidate;
			return true;
		}
	}
	return false;
}

std::string RosterFolder::SocketPath(const std::string& folder, team_id team)
{
	return folder + "/" + std::to_string(team) + ".sock";
}

// Writes a temporary file and renames it over the real name; the rename is atomic, so a reader
// meets the old description or the new one. The signature is not checked here, but ReadEntry
// rejects an entry whose signature is invalid.
status_t RosterFolder::Publish(const std::string& folder, const RosterEntry& entry)
{
	std::string executable = entry.executable;
	// A newline in the path would begin a line of its own, which ReadEntry could take for another
	// key. Such a program is published without its executable.
	if (executable.find('\n') != std::string::npos)
		executable.clear();
	std::string contents = "signature " + entry.signature + "\nexecutable " + executable +
	                       "\nflags " + std::to_string(entry.flags) + "\nstart " +
	                       std::to_string(entry.startTime) + "\nregistered " +
	                       std::to_string(entry.registered) + "\n";
	std::string path = folder + "/" + std::to_string(entry.team) + ".info";
	std::string temporary = path + ".new";
	int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (fd < 0)
		return B_IO_ERROR;
	bool written = write(fd, contents.data(), contents.size()) == ssize_t(contents.size());
	close(fd);
	if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
		unlink(temporary.c_str());
		return B_IO_ERROR;
	}
	return B_OK;
}

// The description goes first, so that Entries no longer finds the team once its socket is being
// removed. Files already missing are no error.
void RosterFolder::Remove(const std::string& folder, team_id team)
{
	std::string base = folder + "/" + std::to_string(team);
	unlink((base + ".info").c_str());
	unlink((base + ".sock").c_str());
}

// Only opens the file; taking the lock is left to the caller, who also owns the descriptor. The
// name uses a hash because a signature contains '/', which a file name cannot.
int RosterFolder::OpenLaunchLock(const std::string& folder, const char* signature)
{
	char name[40];
	snprintf(name, sizeof(name), "launch-%016llx.lock", (unsigned long long)Fnv1a(signature));
	return open((folder + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

uint64 RosterFolder::ProcessStartTime(team_id team)
{
	std::string contents;
	if (team <= 0 || !ReadSmallFile("/proc/" + std::to_string(team) + "/stat", &contents))
		return 0;
	// The command name in parentheses may hold anything; fields follow the
	// last ')', the start time being the 20th of them.
	size_t close = contents.rfind(')');
	if (close == std::string::npos)
		return 0;
	const char* field = contents.c_str() + close + 1;
	// `field` starts at the blank before the first field, and each pass moves it to the blank
	// before the next one. After 19 passes it stands before the 20th.
	for (int index = 0; index < 19; ++index) {
		field = strchr(field + 1, ' ');
		if (field == nullptr)
			return 0;
	}
	return strtoull(field + 1, nullptr, 10);
}

// At least one character must follow the 12 of "application/". Refusing blanks and control
// characters also keeps a signature on its single line in the description file.
bool RosterFolder::IsValidSignature(const char* signature)
{
	if (signature == nullptr || strncmp(signature, "application/", 12) != 0)
		return false;
	size_t length = strlen(signature);
	if (length <= 12 || length >= size_t(B_MIME_TYPE_LENGTH))
		return false;
	return std::all_of(signature, signature + length, [](char c) { return c > ' ' && c < 0x7f; });
}
