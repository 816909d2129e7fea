// TemporaryFile: the one way the suite writes a file that replaces another:
// the bytes go into a hidden file beside it, every write checked, flushed to
// the disk, and only then renamed over the old file, whose folder is flushed
// in turn. A failure at any step, or a kill, leaves the old file as it was.
// A file only handed over to another program skips the flushes.
//
// A temporary is locked while its writer lives; the next writer to a folder
// removes the temporaries there whose writer is gone, so that a killed run
// leaves nothing for long.
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/support/BDataIO.h"
#include "platform/support/SupportDefs.h"

// The names of the suite's temporaries start so.
extern const char* const kTemporaryPrefix;

// The file `path` names: through its symbolic links, however many, to the
// file they end at (which need not exist yet); a relative link is read from
// the link's folder. The path itself when it is no link. Empty, and the
// system's "Too many levels of symbolic links" in `status`, for a loop.
std::string ResolveLinks(const std::string& path, status_t* status = nullptr);

// The folder and the name of a path: "." for a bare name, "/" for the root's.
void SplitFilePath(const std::string& path, std::string* folder, std::string* name);

// The permissions a file that replaces `path` takes: the old file's, else
// those of a new file (0666 less the user's mask).
mode_t ReplacementMode(const std::string& path);

// Removes the suite's temporaries in `folder` whose writer is gone.
void RemoveStaleTemporaries(const std::string& folder);

// Whether a file's bytes are on the disk before it takes its name. A file
// that only hands bytes to another program (sets sent by reference) is read
// back from memory, and is gone after a crash all the same: waiting for the
// disk would only delay the program it is for.
enum ETemporaryDurability
{
	kReachesTheDisk,
	kHandedOver,
};

class TemporaryFile : public BDataIO
{
public:
	// A new temporary in `folder` that will have the permissions `mode`;
	// stale temporaries there are removed first.
	TemporaryFile(const std::string& folder, mode_t mode,
	              ETemporaryDurability durability = kReachesTheDisk);
	// For a file to replace `path`: in the folder of the file it names through
	// its links, with that file's permissions.
	explicit TemporaryFile(const std::string& path);
	// Removes the file unless it took its final name.
	~TemporaryFile() override;
	TemporaryFile(const TemporaryFile&) = delete;
	TemporaryFile& operator=(const TemporaryFile&) = delete;

	status_t InitCheck() const { return fStatus; }
	const std::string& Path() const { return fPath; }
	// The file `path` named, which Replace replaces; empty for the first
	// constructor.
	const std::string& Target() const { return fTarget; }

	// Writes all of `buffer` or fails; after a failure every write fails with
	// the first one's status.
	ssize_t Write(const void* buffer, size_t size) override;
	ssize_t Read(void* buffer, size_t size) override;
	// The first failure of the writes made through Write, or B_OK.
	status_t WriteStatus() const { return fStatus; }

	// Gives the file its permissions (which may forbid writing) and waits
	// until its bytes are on the disk (unless it is only handed over): a full
	// disk may only say so now.
	status_t Finish();
	// Finish, then the file takes the name Target() (or `path`), and the
	// folder is flushed. When only the folder's flush fails, the whole new
	// file has the name but may lose it in a crash: that status is returned
	// all the same.
	status_t Replace();
	status_t Replace(const std::string& path);
	// The file took its final name by other means; it stays.
	void Keep() { fKept = true; }

private:
	void _Create(const std::string& folder, const std::string& name);

	std::string fFolder;
	std::string fPath;
	std::string fTarget;
	mode_t fMode;
	ETemporaryDurability fDurability = kReachesTheDisk;
	int fFD = -1;
	status_t fStatus = B_NO_INIT;
	bool fKept = false;
};

// Flushes a folder, so that a rename in it survives a crash; B_OK for a
// folder that cannot be read.
status_t SyncFolder(const std::string& folder);
