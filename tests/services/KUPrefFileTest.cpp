// Preferences files in a temporary settings folder.
#include "services/KUPrefFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

namespace {

// Gives each case a settings root of its own, so a preferences file can be made, closed and opened
// again inside a temporary folder. The fixture points XDG_CONFIG_HOME there before a test body
// runs, and the expected paths are built from the same root. Cases about stored content end the
// first object's scope before a second object reads the file.
class KUPrefFileTest : public testing::Test
{
protected:
	// The settings folder does not exist yet: the first start makes it.
	TempFolder fFolder;
	// Members are built in declaration order, so the folder must come before this path, and this
	// path before the variable that uses it.
	std::string fRoot = fFolder.Path();
	ScopedVariable fConfig{"XDG_CONFIG_HOME", fRoot + "/config"};
};

TEST_F(KUPrefFileTest, FirstStartCreatesFolderAndEmptyFile)
{
	KUPrefFile prefs("Quorvel_Prefs", "ruvazoze.prf");
	ASSERT_EQ(prefs.InitCheck(), B_OK);
	std::filesystem::path file = fRoot + "/config/Quorvel_Prefs/ruvazoze.prf";
	EXPECT_TRUE(std::filesystem::is_regular_file(file));
	EXPECT_EQ(std::filesystem::file_size(file), 0u);
	EXPECT_EQ(prefs.GetPrefData(), nullptr);
}

TEST_F(KUPrefFileTest, ShortMessageOverLongerOneReadsBack)
{
	{
		KUPrefFile prefs("Quorvel_Prefs", "zoziraze.prf");
		BMessage longer;
		longer.AddPoint("windposn", BPoint(10, 20));
		// The 300 characters make the first message the longer one, so stale bytes would remain
		// behind the second if the file kept its old length.
		longer.AddString("datadir", std::string(300, 'd').c_str());
		ASSERT_TRUE(prefs.SetPrefData(&longer));
		BMessage shorter;
		shorter.AddPoint("windposn", BPoint(30, 40));
		ASSERT_TRUE(prefs.SetPrefData(&shorter));
	}
	KUPrefFile again("Quorvel_Prefs", "zoziraze.prf");
	BMessage* read = again.GetPrefData();
	ASSERT_NE(read, nullptr);
	BPoint where;
	EXPECT_EQ(read->FindPoint("windposn", &where), B_OK);
	EXPECT_EQ(where, BPoint(30, 40));
	EXPECT_FALSE(read->HasData("datadir", B_STRING_TYPE));
	// GetPrefData hands the message over to its caller.
	delete read;
}

TEST_F(KUPrefFileTest, GarbageGivesNoMessage)
{
	{
		KUPrefFile prefs("Quorvel_Prefs", "ruvazoze.prf");
		// The 20 bytes are the text without its terminating null.
		ASSERT_EQ(prefs.Write("not a message at all", 20), 20);
	}
	KUPrefFile again("Quorvel_Prefs", "ruvazoze.prf");
	EXPECT_EQ(again.GetPrefData(), nullptr);
}

TEST_F(KUPrefFileTest, UnusableSettingsFolderLeavesItUnopened)
{
	// fopen makes no folders, so the parent must exist first.
	std::filesystem::create_directories(fRoot + "/config");
	// A file where the folder should be.
	FILE* blocker = fopen((fRoot + "/config/Quorvel_Prefs").c_str(), "w");
	ASSERT_NE(blocker, nullptr);
	fclose(blocker);
	KUPrefFile prefs("Quorvel_Prefs", "ruvazoze.prf");
	EXPECT_NE(prefs.InitCheck(), B_OK);
	BMessage message;
	EXPECT_FALSE(prefs.SetPrefData(&message));
	EXPECT_EQ(prefs.GetPrefData(), nullptr);
}

} // namespace
