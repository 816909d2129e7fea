// The suite's one way of replacing a file, on real files: through links to the
// file they name, with the old file's permissions, leaving nothing behind on a
// full disk, and sweeping away what a killed writer left; and the reasons a
// failure gives, in the system's own words.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/storage/StorageDefs.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/BMessage.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/SmallDisk.h"
#include "tests/common/TempFolder.h"

namespace {

std::vector<std::string> Temporaries(const std::string& folder)
{
	std::vector<std::string> found;
	for (const std::string& name : EntriesIn(folder))
		if (name.rfind(kTemporaryPrefix, 0) == 0)
			found.push_back(name);
	return found;
}

status_t Replace(const std::string& path, const std::string& bytes)
{
	TemporaryFile file(path);
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = file.WriteExactly(bytes.data(), bytes.size());
	return status == B_OK ? file.Replace() : status;
}

bool IsLink(const std::string& path)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

TEST(StatusTextTest, SystemErrorsKeepTheirOwnWords)
{
	const struct
	{
		status_t status;
		std::string text;
	} cases[] = {
	    {status_from_errno(ENOSPC), strerror(ENOSPC)},
	    {status_from_errno(EDQUOT), strerror(EDQUOT)},
	    {status_from_errno(ENAMETOOLONG), strerror(ENAMETOOLONG)},
	    {status_from_errno(EROFS), strerror(EROFS)},
	    {status_from_errno(EIO), "I/O error"},
	    {status_from_errno(ENOENT), "entry not found"},
	    {B_MESSAGE_TOO_BIG, "more than a message holds"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(strerror_status(c.status), c.text);

	const struct
	{
		uint64 bytes;
		const char* text;
	} sizes[] = {
	    {0, "0 bytes"},
	    {1, "1 byte"},
	    {999, "999 bytes"},
	    {1000, "1.0 KB"},
	    {340'000, "340 KB"},
	    {999'999, "1.0 MB"},
	    {2'147'483'648, "2.1 GB"},
	    {2'260'000'000, "2.3 GB"},
	};
	for (const auto& c : sizes)
		EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
	EXPECT_EQ(MessageTooBig(2'200'000'000),
	          "the message would be 2.2 GB: more than a message holds");
}

// A link, a chain of links, a relative one and one to a file not made yet:
// the file at the end is replaced in its own folder, with its permissions,
// and every link stays a link; a loop of links is refused.
TEST(TemporaryFileTest, AReplacementThroughLinksReplacesTheFileTheyName)
{
	TempFolder folder;
	ASSERT_EQ(mkdir((folder / "documents").c_str(), 0755), 0);
	std::string real = folder / "documents/real.qvdist";
	ASSERT_TRUE(WriteFile(real, "old"));
	ASSERT_EQ(chmod(real.c_str(), 0640), 0);
	ASSERT_EQ(symlink("documents/real.qvdist", (folder / "here.qvdist").c_str()), 0);
	ASSERT_EQ(symlink((folder / "here.qvdist").c_str(), (folder / "chain.qvdist").c_str()), 0);
	ASSERT_EQ(symlink("documents/made.qvdist", (folder / "dangling.qvdist").c_str()), 0);

	ASSERT_EQ(Replace(folder / "here.qvdist", "new"), B_OK);
	EXPECT_EQ(ReadFile(real), "new");
	ASSERT_EQ(Replace(folder / "chain.qvdist", "newer"), B_OK);
	EXPECT_EQ(ReadFile(real), "newer");
	struct stat info;
	ASSERT_EQ(stat(real.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0640u);
	ASSERT_EQ(Replace(folder / "dangling.qvdist", "made"), B_OK);
	EXPECT_EQ(ReadFile(folder / "documents/made.qvdist"), "made");
	for (const char* link : {"here.qvdist", "chain.qvdist", "dangling.qvdist"})
		EXPECT_TRUE(IsLink(folder / link)) << link;
	EXPECT_EQ(EntriesIn(folder / "documents"),
	          (std::vector<std::string>{"made.qvdist", "real.qvdist"}));

	// The longest name a folder takes is replaced too, its temporary's name
	// cut to fit.
	std::string longest = folder / std::string(255, 'n');
	ASSERT_TRUE(WriteFile(longest, "old"));
	EXPECT_EQ(Replace(longest, "new"), B_OK);
	EXPECT_EQ(ReadFile(longest), "new");

	ASSERT_EQ(symlink("b", (folder / "a").c_str()), 0);
	ASSERT_EQ(symlink("a", (folder / "b").c_str()), 0);
	TemporaryFile loop(folder / "a");
	EXPECT_EQ(std::string(strerror_status(loop.InitCheck())), strerror(ELOOP));
}

// A writer killed while it writes leaves its temporary; the next writer to
// the folder removes it, and leaves a live writer's alone, and a file of
// another pattern.
TEST(TemporaryFileTest, TheNextWriterRemovesTemporariesWhoseWriterIsGone)
{
	TempFolder folder;
	ASSERT_TRUE(WriteFile(folder / ".o.qvdist.AbC123", "the user's"));
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		TemporaryFile killed(folder.Path(), 0644);
		killed.WriteExactly("half a document", 15);
		kill(getpid(), SIGKILL);
		_exit(0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFSIGNALED(status));
	std::vector<std::string> left = Temporaries(folder.Path());
	ASSERT_EQ(left.size(), 1u) << "the killed writer's temporary";

	TemporaryFile live(folder.Path(), 0644);
	ASSERT_EQ(live.InitCheck(), B_OK);
	ASSERT_EQ(Replace(folder / "doc.qvdist", "whole"), B_OK);
	std::vector<std::string> now = Temporaries(folder.Path());
	ASSERT_EQ(now.size(), 1u);
	EXPECT_NE(now[0], left[0]);
	EXPECT_EQ(folder / now[0], live.Path());
	EXPECT_EQ(ReadFile(folder / ".o.qvdist.AbC123"), "the user's");
}

// At every free space from none to enough, a replacement either is whole
// under the name or fails with the disk's own reason, the old file kept and
// nothing left beside it.
TEST(TemporaryFileTest, AFullDiskKeepsTheOldFileAndSaysSo)
{
	SmallDisk disk(256 * 1024);
	if (!disk.Mounted())
		GTEST_SKIP() << disk.WhyNot();
	std::string path = disk / "doc.qvdist";
	std::string bytes(40'000, 'n');
	int failed = 0, written = 0;
	for (size_t free = 0; free <= 64 * 1024; free += 4096) {
		SCOPED_TRACE(std::to_string(free) + " bytes free");
		ASSERT_TRUE(WriteFile(path, "old"));
		ASSERT_TRUE(disk.LeaveFree(free));
		status_t status = Replace(path, bytes);
		if (status == B_OK) {
			written++;
			EXPECT_EQ(ReadFile(path), bytes);
		} else {
			failed++;
			EXPECT_EQ(std::string(strerror_status(status)), strerror(ENOSPC));
			EXPECT_EQ(ReadFile(path), "old");
		}
		EXPECT_TRUE(Temporaries(disk.Path()).empty());
	}
	EXPECT_GT(failed, 0);
	EXPECT_GT(written, 0);
}

} // namespace
