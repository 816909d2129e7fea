// Types in the shared type database: one package file per type under
// $XDG_DATA_HOME/mime/packages/.
#include "platform/storage/BMimeType.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/BDirectory.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/StorageDefs.h"

extern char** environ;

bool BMimeType::IsValid(const char* type)
{
	if (type == nullptr || strlen(type) >= size_t(B_MIME_TYPE_LENGTH))
		return false;
	const char* slash = strchr(type, '/');
	if (slash == nullptr || slash == type || slash[1] == '\0' || strchr(slash + 1, '/') != nullptr)
		return false;
	// Neither part may start with a dot: the type names files of the database.
	if (type[0] == '.' || slash[1] == '.')
		return false;
	for (const char* c = type; *c != '\0'; c++) {
		if (c != slash && !isalnum(uint8(*c)) && strchr("+-._", *c) == nullptr)
			return false;
	}
	return true;
}

status_t BMimeType::SetTo(const char* type)
{
	if (!IsValid(type)) {
		fType.clear();
		return fStatus = B_BAD_VALUE;
	}
	fType = type;
	return fStatus = B_OK;
}

void BMimeType::AddGlob(const char* pattern)
{
	if (pattern != nullptr && pattern[0] != '\0')
		fGlobs += std::string(fGlobs.empty() ? "" : "\n") + pattern;
}

// The package file of this type: "application/x-foo" is "application-x-foo.xml".
std::string BMimeType::_PackagePath() const
{
	BPath data;
	if (find_directory(B_USER_DATA_DIRECTORY, &data) != B_OK)
		return "";
	std::string name = fType;
	name[name.find('/')] = '-';
	return std::string(data.Path()) + "/mime/packages/" + name + ".xml";
}

static bool FileExists(const std::string& path)
{
	struct stat info;
	return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool BMimeType::IsInstalled() const
{
	if (fStatus != B_OK)
		return false;
	if (FileExists(_PackagePath()))
		return true;
	BPath data;
	if (find_directory(B_USER_DATA_DIRECTORY, &data) == B_OK &&
	    FileExists(std::string(data.Path()) + "/mime/" + fType + ".xml"))
		return true;
	return FileExists("/usr/share/mime/" + fType + ".xml");
}

static std::string XmlEscaped(const std::string& text)
{
	std::string out;
	for (char c : text) {
		switch (c) {
		case '&':
			out += "&amp;";
			break;
		case '<':
			out += "&lt;";
			break;
		case '>':
			out += "&gt;";
			break;
		case '"':
			out += "&quot;";
			break;
		default:
			out += c;
		}
	}
	return out;
}

// Runs the database tool on the user's folder when it exists; its result does
// not matter, the package is in place either way.
static void RefreshDatabase(const std::string& mimeFolder)
{
	const char* tool = "/usr/bin/update-mime-database";
	if (access(tool, X_OK) != 0)
		return;
	char* argv[] = {const_cast<char*>(tool), const_cast<char*>(mimeFolder.c_str()), nullptr};
	pid_t child;
	if (posix_spawn(&child, tool, nullptr, nullptr, argv, environ) == 0) {
		int status;
		waitpid(child, &status, 0);
	}
}

namespace {

// An exclusive lock on the packages folder's lock file while it lives; none
// when the file cannot be opened (the install goes on unlocked).
class InstallLock
{
public:
	explicit InstallLock(const std::string& folder)
	    : fFile(open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
	{
		if (fFile >= 0)
			while (flock(fFile, LOCK_EX) != 0 && errno == EINTR) {
			}
	}
	~InstallLock()
	{
		if (fFile >= 0)
			close(fFile);
	}
	InstallLock(const InstallLock&) = delete;
	InstallLock& operator=(const InstallLock&) = delete;

private:
	int fFile;
};

} // namespace

status_t BMimeType::Install()
{
	if (fStatus != B_OK)
		return fStatus;
	std::string package = _PackagePath();
	if (package.empty())
		return B_ENTRY_NOT_FOUND;
	std::string folder = package.substr(0, package.rfind('/'));
	status_t status = create_directory(folder.c_str(), 0755);
	if (status != B_OK)
		return status;

	std::string xml =
	    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
	    "  <mime-type type=\"" +
	    XmlEscaped(fType) + "\">\n";
	if (!fDescription.empty())
		xml += "    <comment>" + XmlEscaped(fDescription) + "</comment>\n";
	for (size_t start = 0; start < fGlobs.size();) {
		size_t end = fGlobs.find('\n', start);
		if (end == std::string::npos)
			end = fGlobs.size();
		xml += "    <glob pattern=\"" + XmlEscaped(fGlobs.substr(start, end - start)) + "\"/>\n";
		start = end + 1;
	}
	if (!fMagic.empty()) {
		xml += "    <magic priority=\"50\"><match type=\"string\" offset=\"0\" value=\"" +
		       XmlEscaped(fMagic) + "\"/></magic>\n";
	}
	xml += "  </mime-type>\n</mime-info>\n";

	// Programs of the suite started together install their types at once:
	// each writes a package of its own name, and one at a time writes and
	// refreshes the database, which its tool cannot do for two at once.
	InstallLock lock(folder);
	std::string temporary = package + "." + std::to_string(getpid()) + ".tmp";
	FILE* file = fopen(temporary.c_str(), "w");
	if (file == nullptr)
		return status_from_errno(errno);
	bool written = fwrite(xml.data(), 1, xml.size(), file) == xml.size();
	written = fclose(file) == 0 && written;
	if (!written || rename(temporary.c_str(), package.c_str()) != 0) {
		unlink(temporary.c_str());
		return B_IO_ERROR;
	}
	RefreshDatabase(folder.substr(0, folder.rfind('/')));
	return B_OK;
}

status_t BMimeType::Delete()
{
	if (fStatus != B_OK)
		return fStatus;
	std::string package = _PackagePath();
	if (package.empty() || unlink(package.c_str()) != 0)
		return B_ENTRY_NOT_FOUND;
	std::string folder = package.substr(0, package.rfind('/'));
	RefreshDatabase(folder.substr(0, folder.rfind('/')));
	return B_OK;
}
