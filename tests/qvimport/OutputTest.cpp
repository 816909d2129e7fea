// qvimport as a writer: the real program writing documents and data files
// on real files, through links, onto a full disk, after a killed run, and
// with sets too large for one message: it writes and sends the whole of its
// sets or nothing, and says why in one line.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/SmallDisk.h"
#include "tests/common/TempFolder.h"

namespace {

const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";
const std::string kFaithful = QV_SOURCE_DIR "/examples/faithful.csv";
const char kTemporaryPrefix[] = ".qvtemp-";
const char* const kOutputs[] = {"out.qvdist", "out.qvregr", "out.qvd2"};

int Import(std::vector<std::string> arguments, std::string* errors)
{
	arguments.insert(arguments.begin(), kQvimport);
	return RunProgram(arguments, errors);
}

int Lines(const std::string& text)
{
	return int(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> Temporaries(const std::string& folder)
{
	std::vector<std::string> found;
	for (const std::string& name : EntriesIn(folder))
		if (name.rfind(kTemporaryPrefix, 0) == 0)
			found.push_back(name);
	return found;
}

// `rows` rows of two numbers, written straight out.
bool WriteLargeTable(const std::string& path, long rows)
{
	FILE* file = fopen(path.c_str(), "w");
	if (file == nullptr)
		return false;
	fputs("x,y\n", file);
	for (long row = 0; row < rows; row++)
		fprintf(file, "%ld,%ld\n", row % 1000, row % 777);
	return fclose(file) == 0;
}

bool IsLink(const std::string& path)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Ten million records of two fields make a message of more than 2 GB: the old
// document stays and the one line says how large it would be. (Sent, such
// sets travel by reference.)
TEST(OutputTest, SetsTooLargeForOneMessageAreNotWrittenAsADocument)
{
	PrivateUserFolders userFolders;
	TempFolder folder;
	ASSERT_TRUE(WriteLargeTable(folder / "big.csv", 10'000'000));
	ASSERT_TRUE(WriteFile(folder / "big.qvdist", "old"));
	const struct
	{
		std::vector<std::string> arguments;
		std::string line;
	} cases[] = {
	    {{"--out", folder / "big.qvdist", folder / "big.csv"},
	     folder / "big.qvdist" + ": cannot be written: the message would be "},
	};
	for (const auto& c : cases) {
		std::string errors;
		EXPECT_EQ(Import(c.arguments, &errors), 1) << errors;
		EXPECT_EQ(Lines(errors), 1) << errors;
		EXPECT_EQ(errors.rfind("qvimport: " + c.line, 0), 0u) << errors;
		EXPECT_NE(errors.find(" GB: more than a message holds\n"), std::string::npos) << errors;
	}
	EXPECT_EQ(ReadFile(folder / "big.qvdist"), "old");
	EXPECT_EQ(EntriesIn(folder.Path()), (std::vector<std::string>{"big.csv", "big.qvdist"}));
}

// --out names a link (a relative one, into another folder): the file it
// names gets the new document, in its own folder, and the link stays a link.
TEST(OutputTest, WritingThroughALinkReplacesTheFileItNames)
{
	TempFolder folder;
	ASSERT_EQ(mkdir((folder / "kept").c_str(), 0755), 0);
	for (const char* output : kOutputs) {
		SCOPED_TRACE(output);
		std::string real = folder / ("kept/" + std::string(output));
		ASSERT_TRUE(WriteFile(real, "old"));
		ASSERT_EQ(symlink((std::string("kept/") + output).c_str(), (folder / output).c_str()), 0);
		std::string errors;
		ASSERT_EQ(Import({"--out", folder / output, kFaithful}, &errors), 0) << errors;
		EXPECT_TRUE(IsLink(folder / output));
		EXPECT_GT(ReadFile(real).size(), 1000u) << "the linked file keeps its old bytes";
		EXPECT_TRUE(Temporaries(folder.Path()).empty());
		EXPECT_TRUE(Temporaries(folder / "kept").empty());
	}
}

// A run killed while it writes leaves its hidden temporary; the next run that
// writes into the folder removes it.
TEST(OutputTest, TheNextRunRemovesWhatAKilledRunLeft)
{
	TempFolder folder;
	ASSERT_TRUE(WriteLargeTable(folder / "large.csv", 500'000));
	bool caught = false;
	for (int attempt = 0; attempt < 5 && !caught; attempt++) {
		pid_t run = Spawn({kQvimport, "--out", folder / "large.qvdist", folder / "large.csv"});
		// Looked for often: the document takes a moment to write.
		while (!caught && ProcessAlive(run)) {
			caught = !Temporaries(folder.Path()).empty();
			usleep(200);
		}
		kill(run, SIGKILL);
		ExitCode(run);
		caught = caught && !Temporaries(folder.Path()).empty();
	}
	ASSERT_TRUE(caught) << "no run was killed while it wrote";
	std::string errors;
	ASSERT_EQ(Import({"--out", folder / "small.qvdist", kFaithful}, &errors), 0) << errors;
	EXPECT_TRUE(Temporaries(folder.Path()).empty());
}

// On a disk with too little room, each output fails in one line that names
// the file and the disk's own reason, and leaves the old file as it was.
TEST(OutputTest, AFullDiskIsNamedAsTheReason)
{
	SmallDisk disk(256 * 1024);
	if (!disk.Mounted())
		GTEST_SKIP() << disk.WhyNot();
	for (const char* output : kOutputs) {
		SCOPED_TRACE(output);
		ASSERT_TRUE(WriteFile(disk / output, "old"));
		ASSERT_TRUE(disk.LeaveFree(8192));
		std::string errors;
		EXPECT_EQ(Import({"--out", disk / output, kFaithful}, &errors), 1);
		EXPECT_EQ(Lines(errors), 1) << errors;
		EXPECT_EQ(errors,
		          "qvimport: " + disk / output + ": cannot be written: " + strerror(ENOSPC) + "\n");
		EXPECT_EQ(ReadFile(disk / output), "old");
		EXPECT_TRUE(Temporaries(disk.Path()).empty());
	}
}

} // namespace
