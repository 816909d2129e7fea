// The cache folder of sets sent by reference, on real folders: made private,
// refused when it is not the user's own, and swept of the files nobody holds
// once their receivers have had their time.
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/storage/DataCache.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

namespace {

class DataCacheTest : public ::testing::Test
{
protected:
	std::string Folder() const { return cache.Path() + "/quorvel"; }

	TempFolder cache;
	ScopedVariable variable{"XDG_CACHE_HOME", cache.Path()};
};

TEST_F(DataCacheTest, TheFolderIsMadeForTheUserAlone)
{
	std::string folder, whyNot;
	ASSERT_EQ(DataCacheFolder(&folder, &whyNot), B_OK) << whyNot;
	EXPECT_EQ(folder, Folder());
	struct stat info;
	ASSERT_EQ(lstat(folder.c_str(), &info), 0);
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	EXPECT_EQ(info.st_mode & 07777, 0700u);
	// Each new name is a cache file's and unused.
	std::string first = NewCacheFilePath(folder), second = NewCacheFilePath(folder);
	EXPECT_NE(first, second);
	EXPECT_EQ(first.rfind(folder + "/" + kCachedSetsPrefix, 0), 0u) << first;
}

// As the roster folder is: open to others, a link, another user's.
TEST_F(DataCacheTest, AFolderThatIsNotTheUsersOwnIsRefused)
{
	TempFolder elsewhere;
	const struct
	{
		const char* what;
		std::function<void(const std::string&)> make;
		std::string said;
	} cases[] = {
	    {"open", [](const std::string& f) { mkdir(f.c_str(), 0700), chmod(f.c_str(), 0755); },
	     "it is open to other users (mode 0755)"},
	    {"link", [&](const std::string& f) { symlink(elsewhere.Path().c_str(), f.c_str()); },
	     "it is not a directory"},
	    {"another's",
	     [](const std::string& f) { mkdir(f.c_str(), 0700), chown(f.c_str(), 4321, 4321); },
	     "it belongs to user 4321"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		if (std::string(c.what) == "another's" && geteuid() != 0)
			continue;
		c.make(Folder());
		std::string folder, whyNot;
		EXPECT_EQ(DataCacheFolder(&folder, &whyNot), B_NOT_ALLOWED);
		EXPECT_EQ(whyNot, Folder() + " is not a private cache folder: " + c.said);
		EXPECT_TRUE(folder.empty());
		unlink(Folder().c_str());
		rmdir(Folder().c_str());
	}
}

void Age(const std::string& path, time_t seconds)
{
	struct timeval times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
	ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

// Only a file past the receivers' time that nobody holds goes; once its
// holder lets go, the next sweep takes it too.
TEST_F(DataCacheTest, TheSweepRemovesOnlyOldFilesNobodyHolds)
{
	std::string folder, whyNot;
	ASSERT_EQ(DataCacheFolder(&folder, &whyNot), B_OK) << whyNot;
	std::string unused = folder + "/sets-1-1-0.qvd2", held = folder + "/sets-1-2-0.qvd2",
	            fresh = folder + "/sets-1-3-0.qvd2", other = folder + "/notes.qvd2";
	for (const std::string& path : {unused, held, fresh, other})
		ASSERT_TRUE(WriteFile(path, "2vFD"));
	for (const std::string& path : {unused, held, other})
		Age(path, kUnclaimedSeconds + 5);
	Age(fresh, kUnclaimedSeconds - 30);
	int holder = HoldFile(held);
	ASSERT_GE(holder, 0);

	RemoveUnusedCacheFiles(folder, time(nullptr));
	EXPECT_FALSE(Exists(unused));
	EXPECT_TRUE(Exists(held));
	EXPECT_TRUE(Exists(fresh));
	EXPECT_TRUE(Exists(other)) << "not a name of the cache's";

	close(holder);
	RemoveUnusedCacheFiles(folder, time(nullptr));
	EXPECT_FALSE(Exists(held));
	EXPECT_TRUE(Exists(fresh));
}

} // namespace
