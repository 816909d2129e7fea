// Paths, entries, files, node types and the settings folder, on real files in a
// temporary folder.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/storage/BDirectory.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BMimeType.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/BPath.h"
#include "platform/storage/FindDirectory.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

namespace {

class StorageTest : public testing::Test
{
protected:
	std::string In(const char* name) const { return fFolder / name; }

	TempFolder fFolder;
	std::string fRoot = fFolder.Path();
};

TEST(BPathTest, Normalises)
{
	const struct
	{
		const char* path;
		const char* leaf;
		const char* result;
	} cases[] = {
	    {"/a/b/../c/./d/", nullptr, "/a/c/d"},
	    {"/a//b", "c.prf", "/a/b/c.prf"},
	    {"/", nullptr, "/"},
	    {"/a", "../b", "/b"},
	};
	for (const auto& c : cases) {
		BPath path(c.path, c.leaf);
		ASSERT_EQ(path.InitCheck(), B_OK) << c.path;
		EXPECT_STREQ(path.Path(), c.result) << c.path;
	}
	BPath path("/home/user");
	EXPECT_EQ(path.Append("/absolute"), B_BAD_VALUE);
	EXPECT_EQ(path.Append("Quorvel_Prefs"), B_OK);
	EXPECT_STREQ(path.Leaf(), "Quorvel_Prefs");
	BPath unset;
	EXPECT_EQ(unset.Path(), nullptr);
	EXPECT_NE(unset.Append("x"), B_OK);
}

TEST_F(StorageTest, FileReadsWritesAndCreates)
{
	std::string name = In("data.bin");
	BFile missing(name.c_str(), B_READ_WRITE);
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);

	BFile file(name.c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(file.IsReadable());
	EXPECT_TRUE(file.IsWritable());
	EXPECT_EQ(file.Write("abcdef", 6), 6);
	EXPECT_EQ(file.Position(), 6);
	EXPECT_EQ(file.WriteAt(2, "XY", 2), 2);
	char buffer[8] = {};
	EXPECT_EQ(file.ReadAt(0, buffer, sizeof(buffer)), 6);
	EXPECT_STREQ(buffer, "abXYef");
	EXPECT_EQ(file.Seek(-2, SEEK_END), 4);
	EXPECT_EQ(file.Read(buffer, 2), 2);
	EXPECT_EQ(std::string(buffer, 2), "ef");
	EXPECT_EQ(file.SetSize(3), B_OK);
	off_t size;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 3);

	BFile readOnly(name.c_str(), B_READ_ONLY);
	EXPECT_FALSE(readOnly.IsWritable());
	EXPECT_LT(readOnly.Write("x", 1), 0);
	BFile directory(fRoot.c_str(), B_READ_ONLY);
	EXPECT_NE(directory.InitCheck(), B_OK);
}

TEST_F(StorageTest, EntryRenamesAndRefs)
{
	std::string name = In("old.qvdata");
	std::ofstream(name) << "x";
	BEntry entry(name.c_str());
	EXPECT_TRUE(entry.Exists());
	EXPECT_TRUE(entry.IsFile());
	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	EXPECT_EQ(ref.name, "old.qvdata");
	EXPECT_EQ(ref.directory, fRoot);

	std::ofstream(In("taken")) << "y";
	EXPECT_EQ(entry.Rename("taken"), B_FILE_EXISTS);
	EXPECT_EQ(entry.Rename("a/b"), B_BAD_VALUE);
	ASSERT_EQ(entry.Rename("old.qvdata.old"), B_OK);
	EXPECT_FALSE(BEntry(name.c_str()).Exists());
	EXPECT_TRUE(BEntry(In("old.qvdata.old").c_str()).Exists());
	char leaf[B_FILE_NAME_LENGTH];
	ASSERT_EQ(entry.GetName(leaf), B_OK);
	EXPECT_STREQ(leaf, "old.qvdata.old");
}

TEST_F(StorageTest, CreateDirectoryMakesEveryLevel)
{
	std::string deep = In("a/b/c");
	EXPECT_EQ(create_directory(deep.c_str(), 0777), B_OK);
	EXPECT_TRUE(std::filesystem::is_directory(deep));
	EXPECT_EQ(create_directory(deep.c_str(), 0777), B_OK);
	std::ofstream(In("plain")) << "z";
	EXPECT_NE(create_directory(In("plain").c_str(), 0777), B_OK);
	BDirectory directory(In("a").c_str());
	ASSERT_EQ(directory.InitCheck(), B_OK);
	EXPECT_TRUE(directory.Contains("b"));
	EXPECT_FALSE(directory.Contains("nothing"));
}

TEST_F(StorageTest, NodeTypeFromPatternsAndMagic)
{
	using namespace std::string_literals;
	// The head of a flattened 'QVda' whose first field is "qvdataset", one
	// archive (stored as a single item) or several (a count first).
	const std::string oneSet = "1BOF\1\2\3\4\x60\0\0\0adVQ\x01\x09GGSM\x40\0\0\0\tqvdataset"s;
	const std::string sets = "1BOF\1\2\3\4\x60\0\0\0adVQ\x01\x01GGSM\2\0\0\0\x40\0\0\0\tqvdataset"s;
	const struct
	{
		const char* name;
		std::string bytes;
		const char* type;
	} cases[] = {
	    {"plot.qvdist", "", "application/x-ruvazoze-native"},
	    {"plot.qvregr", "", "application/x-zoziraze-native"},
	    {"old.qvdata", "", "application/x-quorvel-native"},
	    {"new.qvd2", "", "application/x-quorvel.V2"},
	    {"unnamed", "2vFD\0\0\0\0", "application/x-quorvel.V2"},
	    // A version-2 file copied without its attributes under an old name.
	    {"copied.qvdata", "2vFD\0\0\0\0", "application/x-quorvel.V2"},
	    {"unknown.txt", "hello", "application/octet-stream"},
	    {"empty", "", "application/octet-stream"},
	    // A plot document without its name: either plotter's.
	    {"cars", oneSet, "application/x-quorvel-plot"},
	    {"quartet", sets, "application/x-quorvel-plot"},
	    {"other", "1BOF\1\2\3\4\x60\0\0\0keep\x01\x09GGSM\x40\0\0\0\tqvdataset"s,
	     "application/octet-stream"},
	    // The names of the suite's files keep their types.
	    {"runs.qvdist", oneSet, "application/x-ruvazoze-native"},
	    {"runs.qvdata", oneSet, "application/x-quorvel-native"},
	};
	auto typeOf = [](const std::string& path) {
		BNode node(path.c_str());
		BNodeInfo info(&node);
		char type[B_MIME_TYPE_LENGTH] = {};
		EXPECT_EQ(info.GetType(type), B_OK) << path;
		return std::string(type);
	};
	for (const auto& c : cases) {
		std::ofstream(In(c.name), std::ios::binary).write(c.bytes.data(), long(c.bytes.size()));
		EXPECT_EQ(typeOf(In(c.name)), c.type) << c.name;
	}
	// A folder has no content to read: its name decides.
	ASSERT_EQ(mkdir(In("folder").c_str(), 0700), 0);
	EXPECT_EQ(typeOf(In("folder")), "application/octet-stream");
}

TEST_F(StorageTest, NodeTypeAndPreferredAppInAttributes)
{
	std::string name = In("doc.qvdist");
	std::ofstream(name) << "x";
	BNode node(name.c_str());
	BNodeInfo info(&node);
	status_t status = info.SetType("application/x-zoziraze-native");
	if (status == B_UNSUPPORTED || status == B_PERMISSION_DENIED)
		GTEST_SKIP() << "no user extended attributes on " << fRoot;
	ASSERT_EQ(status, B_OK);
	ASSERT_EQ(info.SetPreferredApp("application/x-KT.Quorvel.Plot.2D"), B_OK);
	char type[B_MIME_TYPE_LENGTH], app[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetType(type), B_OK);
	EXPECT_STREQ(type, "application/x-zoziraze-native"); // the attribute wins over the name
	ASSERT_EQ(info.GetPreferredApp(app), B_OK);
	EXPECT_STREQ(app, "application/x-KT.Quorvel.Plot.2D");
	EXPECT_EQ(info.SetType("not a type"), B_BAD_VALUE);
}

// The tests that point the environment's folders into the test's own.
using EnvironmentTest = StorageTest;

TEST_F(EnvironmentTest, SettingsFolderFollowsXdg)
{
	ScopedVariable config("XDG_CONFIG_HOME", In("config"));
	BPath path;
	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
	EXPECT_EQ(std::string(path.Path()), In("config"));

	ScopedVariable relative("XDG_CONFIG_HOME", "relative/is/ignored");
	ScopedVariable home("HOME", In("home"));
	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
	EXPECT_EQ(std::string(path.Path()), In("home/.config"));
	EXPECT_TRUE(std::filesystem::is_directory(In("home/.config")));
	ASSERT_EQ(find_directory(B_USER_DIRECTORY, &path), B_OK);
	EXPECT_EQ(std::string(path.Path()), In("home"));
}

TEST_F(EnvironmentTest, MimeTypeInstallsIntoTheUserPackage)
{
	ScopedVariable data("XDG_DATA_HOME", In("data"));
	BMimeType type("application/x-ruvazoze-native");
	ASSERT_EQ(type.InitCheck(), B_OK);
	bool before = type.IsInstalled();
	type.SetShortDescription("Distribution plot <document>");
	type.AddGlob("*.qvdist");
	ASSERT_EQ(type.Install(), B_OK);
	EXPECT_TRUE(type.IsInstalled());
	std::ifstream package(In("data/mime/packages/application-x-ruvazoze-native.xml"));
	std::string xml((std::istreambuf_iterator<char>(package)), std::istreambuf_iterator<char>());
	EXPECT_NE(xml.find("type=\"application/x-ruvazoze-native\""), std::string::npos);
	EXPECT_NE(xml.find("<glob pattern=\"*.qvdist\"/>"), std::string::npos);
	EXPECT_NE(xml.find("Distribution plot &lt;document&gt;"), std::string::npos);
	EXPECT_EQ(type.Delete(), B_OK);
	EXPECT_EQ(type.IsInstalled(), before);

	for (const char* bad : {"noslash", "a/b/c", "/x", "x/", "app/x y", "a/..", "../b"})
		EXPECT_FALSE(BMimeType::IsValid(bad)) << bad;
}

// Programs started together install their types at the same moment.
TEST_F(EnvironmentTest, MimeTypesInstalledAtOnceAllLand)
{
	ScopedVariable data("XDG_DATA_HOME", In("data"));
	std::vector<std::thread> installers;
	std::atomic<int> failures = 0;
	for (int i = 0; i < 8; i++) {
		installers.emplace_back([&failures, i] {
			BMimeType type(i % 2 == 0 ? "application/x-ruvazoze-native"
			                          : "application/x-zoziraze-native");
			type.AddGlob(i % 2 == 0 ? "*.qvdist" : "*.qvregr");
			if (type.Install() != B_OK)
				failures++;
		});
	}
	for (std::thread& installer : installers)
		installer.join();
	EXPECT_EQ(failures, 0);
	EXPECT_TRUE(BMimeType("application/x-ruvazoze-native").IsInstalled());
	EXPECT_TRUE(BMimeType("application/x-zoziraze-native").IsInstalled());
	for (const auto& entry : std::filesystem::directory_iterator(In("data/mime/packages")))
		EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

} // namespace
