// upgrader as the desktop runs it: the program started with files, under a
// private X server where its alerts show.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"
#include "tests/common/XWindows.h"
#include "tests/upgrader/OldDataFile.h"

namespace {

const std::string kUpgrader = QV_BINARY_DIR "/upgrader/upgrader";
const std::string kQvmsg = QV_BINARY_DIR "/tools/qvmsg/qvmsg";

std::string AlertWindow(const char* title)
{
	std::string found = Capture({"xdotool", "search", "--name", std::string("^") + title + "$"});
	return found.substr(0, found.find('\n'));
}

class UpgraderE2ETest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start"; }

	int Run(const std::vector<std::string>& paths)
	{
		std::vector<std::string> argv{kUpgrader};
		argv.insert(argv.end(), paths.begin(), paths.end());
		return ExitCode(Spawn(argv));
	}

	PrivateUserFolders userFolders;
	PrivateDisplay display;
	TempFolder files;
	std::string dir = files.Path();
};

TEST_F(UpgraderE2ETest, ThreeOldSetsBecomeAVersion2File)
{
	std::string path = dir + "/field.qvdata";
	auto written = WriteOldDataFile(path, 3, 5);
	std::string oldBytes = ReadFile(path);
	ASSERT_EQ(Run({path}), 0);

	EXPECT_EQ(ReadFile(path + ".old"), oldBytes);
	int status = -1;
	nlohmann::json file = nlohmann::json::parse(Capture({kQvmsg, "json", path}, &status));
	ASSERT_EQ(status, 0);
	EXPECT_EQ(file["magic"], "DFv2");
	ASSERT_EQ(file["count"], 3);
	std::vector<int64> table = file["table"].get<std::vector<int64>>();
	ASSERT_EQ(table.size(), 8u);
	EXPECT_EQ(table[0], 88);
	EXPECT_GT(table[1], table[0]);
	EXPECT_GT(table[2], table[1]);
	for (int i = 3; i < 8; i++)
		EXPECT_EQ(table[i], -1);
	for (int s = 0; s < 3; s++) {
		const nlohmann::json& set = file["sets"][s];
		EXPECT_EQ(set["name"], "Untitled Set");
		ASSERT_EQ(set["records"].size(), 5u);
		for (int r = 0; r < 5; r++) {
			const nlohmann::json& record = set["records"][r];
			const OldRecord& old = written[s][r];
			EXPECT_EQ(record["key"].get<int64>(), old.key);
			EXPECT_EQ(record["name"], old.name);
			EXPECT_EQ(record["status"], int(old.status));
			EXPECT_EQ(record["color"], (std::vector<int>{old.color.red, old.color.green,
			                                             old.color.blue, old.color.alpha}));
		}
	}
}

// Both files arrive in one refs-received message: each is converted, then the
// program quits by itself.
TEST_F(UpgraderE2ETest, TwoOldFilesDroppedTogetherAreBothConverted)
{
	std::vector<std::string> paths{dir + "/first.qvdata", dir + "/second.qvdata"};
	std::vector<std::string> oldBytes;
	for (size_t i = 0; i < paths.size(); i++) {
		WriteOldDataFile(paths[i], int(i) + 1, 4);
		oldBytes.push_back(ReadFile(paths[i]));
	}
	ASSERT_EQ(Run(paths), 0);
	for (size_t i = 0; i < paths.size(); i++) {
		SCOPED_TRACE(paths[i]);
		EXPECT_EQ(ReadFile(paths[i] + ".old"), oldBytes[i]);
		int status = -1;
		nlohmann::json file = nlohmann::json::parse(Capture({kQvmsg, "json", paths[i]}, &status));
		ASSERT_EQ(status, 0);
		EXPECT_EQ(file["count"], int(i) + 1);
	}
}

// A converted file has the version-2 type: dropped again it is refused with
// the alert, which waits for its button; the file stays as it is and the run
// fails.
TEST_F(UpgraderE2ETest, AFileOfAnotherTypeGetsTheAlert)
{
	std::string path = dir + "/again.qvdata";
	WriteOldDataFile(path, 1, 2);
	ASSERT_EQ(Run({path}), 0);
	std::string converted = ReadFile(path);

	pid_t upgrader = Spawn({kUpgrader, path});
	std::string alert;
	ASSERT_TRUE(WaitUntil([&alert] { return !(alert = AlertWindow("theAlert")).empty(); }));
	EXPECT_TRUE(HoldsFor([upgrader] { return ProcessAlive(upgrader); }, 0.3))
	    << "the program went on without waiting for the alert's button";
	Capture({"xdotool", "windowfocus", "--sync", alert, "key", "Return"});
	EXPECT_EQ(ExitCode(upgrader), 1);
	EXPECT_EQ(ReadFile(path), converted);
	EXPECT_FALSE(Exists(path + ".old.old"));
}

TEST_F(UpgraderE2ETest, AnExistingOldNameConvertsNothing)
{
	std::string path = dir + "/kept.qvdata";
	WriteOldDataFile(path, 2, 3);
	std::string oldBytes = ReadFile(path);
	WriteMessageFile(path + ".old", BMessage('keep'));
	std::string keptBytes = ReadFile(path + ".old");

	std::string second = dir + "/second.qvdata";
	WriteOldDataFile(second, 1, 1);
	ASSERT_EQ(Run({path, second}), 0);
	EXPECT_EQ(ReadFile(path), oldBytes);
	EXPECT_EQ(ReadFile(path + ".old"), keptBytes);
	EXPECT_TRUE(Exists(second + ".old"));
	EXPECT_EQ(ReadFile(second).substr(0, 4), "2vFD");
}

// Run from a shell, a file that cannot be converted is named on stderr with
// what failed, the alert says it too, and the exit status is 1; the file keeps
// its name and bytes.
TEST_F(UpgraderE2ETest, AFailureIsToldOnStderrAndInTheExitStatus)
{
	std::string path = dir + "/full.qvdata";
	WriteOldDataFile(path, 1, 3);
	std::string oldBytes = ReadFile(path);
	std::string output = dir + "/output.txt";
	pid_t upgrader =
	    Spawn({"sh", "-c", "exec \"$0\" \"$@\" 2>&1", kUpgrader, path},
	          {"LD_PRELOAD=" QV_FAULT_INJECTION, "QV_FAIL_WRITE=.qvtemp-"}, "", output);
	std::string alert;
	ASSERT_TRUE(WaitUntil([&alert] { return !(alert = AlertWindow("Conversion")).empty(); }));
	Capture({"xdotool", "windowfocus", "--sync", alert, "key", "Return"});
	EXPECT_EQ(ExitCode(upgrader), 1);
	EXPECT_EQ(ReadFile(output),
	          "upgrader: " + path +
	              ": not converted: the new file could not be written (No space left on device)\n");
	EXPECT_EQ(ReadFile(path), oldBytes);
	EXPECT_FALSE(Exists(path + ".old"));
}

// Where nobody sees an alert (the offscreen platform), each file that is not
// converted is still named on stderr with the reason, the run fails, and
// nothing waits for a button.
TEST(UpgraderUnseenTest, WhatCannotBeReadIsToldOnStderr)
{
	PrivateUserFolders userFolders;
	TempFolder files;
	std::string dir = files.Path();
	std::string whole = dir + "/whole.qvdata";
	WriteOldDataFile(whole, 1, 5);
	std::string cut = dir + "/cut.qvdata";
	ASSERT_TRUE(WriteFile(cut, ReadFile(whole).substr(0, ReadFile(whole).size() / 2)));
	std::string table = dir + "/iris.csv";
	ASSERT_TRUE(WriteFile(table, "x,y\n1,2\n"));
	const struct
	{
		std::string path;
		std::string said;
	} cases[] = {
	    {cut, "not converted: its content does not read as a message, it is cut short or "
	          "damaged ("},
	    {dir + "/nosuch.qvdata", "not converted: No such file or directory"},
	    {table, "not converted: it is not an old data file (its type is "
	            "application/octet-stream)"},
	};
	for (const auto& c : cases) {
		std::string errors;
		EXPECT_EQ(RunProgram({"env", "QT_QPA_PLATFORM=offscreen", kUpgrader, c.path}, &errors), 1)
		    << c.path;
		EXPECT_EQ(errors.rfind("upgrader: " + c.path + ": " + c.said, 0), 0u) << errors;
		EXPECT_FALSE(Exists(c.path + ".old"));
	}
}

// Without a screen the toolkit would abort: the program says why and fails,
// touching nothing.
TEST(UpgraderUnseenTest, WithoutADisplayItSaysSo)
{
	PrivateUserFolders userFolders;
	TempFolder files;
	std::string path = files.Path() + "/kept.qvdata";
	WriteOldDataFile(path, 1, 2);
	std::string oldBytes = ReadFile(path);
	for (const char* display : {"-u", "DISPLAY=:917"}) {
		SCOPED_TRACE(display);
		std::vector<std::string> command{"env", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY"};
		if (std::string(display) == "-u")
			command.insert(command.end(), {"-u", "DISPLAY"});
		else
			command.push_back(display);
		command.insert(command.end(), {kUpgrader, path});
		std::string errors;
		EXPECT_EQ(RunProgram(command, &errors), 1);
		EXPECT_EQ(errors.rfind("upgrader: no display (", 0), 0u) << errors;
		EXPECT_EQ(ReadFile(path), oldBytes);
	}
}

// Started from the desktop's menu, without files, the program shows its
// window, which says what it does; closing it ends the program.
TEST_F(UpgraderE2ETest, StartedWithoutFilesItShowsItsWindow)
{
	ChildPrograms programs;
	pid_t upgrader = programs.Start({kUpgrader});
	std::vector<std::string> windows;
	ASSERT_TRUE(
	    WaitUntil([&windows] { return (windows = WindowsNamed("^upgrader$")).size() == 1; }));
	Capture({"xdotool", "windowfocus", "--sync", windows[0], "key", "ctrl+w"});
	EXPECT_EQ(ExitCode(upgrader), 0);
	programs.Forget(upgrader);
}

// Whether `path` is a version-2 file holding the four sets of 40,000 records
// of the large old file, every one of them readable.
bool IsWholeConversion(const std::string& path)
{
	int status = -1;
	std::string json = Capture({kQvmsg, "json", path}, &status);
	nlohmann::json file = nlohmann::json::parse(json, nullptr, false);
	if (status != 0 || file.is_discarded() || file["count"] != 4)
		return false;
	for (const nlohmann::json& set : file["sets"]) {
		if (set["records"].size() != 40000u)
			return false;
	}
	return true;
}

// Whether `bytes` are a conversion as whole as `whole`: a run writes the
// same layout each time (only the new sets' keys differ), and its header,
// written last, gives every set's place and the end.
bool SameLayout(const std::string& bytes, const std::string& whole)
{
	return bytes.size() == whole.size() && bytes.compare(0, 88, whole, 0, 88) == 0;
}

// Killed at random moments of a large conversion, the program never loses the
// old file and never leaves a half-written file under its name: the name holds
// the old bytes (killed while the new file was written, beside the hidden
// temporary file the next conversion in the folder removes) or the whole
// version-2 file with the old one as NAME.old (killed after the last rename);
// only between the two renames is the old file whole as NAME.old alone.
TEST(UpgraderKillTest, AConversionKilledAtAnyMomentLosesNothing)
{
	PrivateUserFolders userFolders;
	TempFolder files;
	std::string dir = files.Path();
	std::string path = dir + "/large.qvdata";
	WriteOldDataFile(path, 4, 40000);
	std::string oldBytes = ReadFile(path);
	// No alert comes when all goes well, so no display is needed.
	const std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen"};
	auto start = std::chrono::steady_clock::now();
	ASSERT_EQ(ExitCode(Spawn({kUpgrader, path}, environment)), 0);
	long whole = long(std::chrono::duration_cast<std::chrono::microseconds>(
	                      std::chrono::steady_clock::now() - start)
	                      .count());
	ASSERT_TRUE(IsWholeConversion(path));
	std::string converted = ReadFile(path);

	unsigned seed = std::random_device()();
	std::mt19937 random(seed);
	std::uniform_int_distribution<long> moment(0, whole);
	int untouched = 0, renamed = 0, done = 0;
	for (int round = 0; round < 20; round++) {
		for (const std::string& name : EntriesIn(dir))
			unlink((dir + "/" + name).c_str());
		ASSERT_TRUE(WriteFile(path, oldBytes));
		long delay = moment(random);
		SCOPED_TRACE("seed " + std::to_string(seed) + ", killed after " +
		             std::to_string(delay / 1000) + " ms");
		pid_t upgrader = Spawn({kUpgrader, path}, environment);
		usleep(useconds_t(delay));
		kill(upgrader, SIGKILL);
		ExitCode(upgrader);

		for (const std::string& name : EntriesIn(dir)) {
			EXPECT_TRUE(name == "large.qvdata" || name == "large.qvdata.old" ||
			            name.rfind(".qvtemp-", 0) == 0)
			    << name;
		}
		if (!Exists(path)) {
			renamed++;
			EXPECT_TRUE(ReadFile(path + ".old") == oldBytes) << "the old file is not whole";
		} else if (ReadFile(path) == oldBytes) {
			untouched++;
			EXPECT_FALSE(Exists(path + ".old"));
		} else {
			done++;
			EXPECT_TRUE(SameLayout(ReadFile(path), converted))
			    << "the name holds a half-written file";
			EXPECT_TRUE(ReadFile(path + ".old") == oldBytes) << "the old file is not whole";
		}
	}
	printf("a conversion of %zu bytes takes %.0f ms; killed 20 times at random (seed %u): "
	       "%d before the old file was renamed, %d with it as large.qvdata.old alone, %d after "
	       "the version-2 file took the name\n",
	       oldBytes.size(), double(whole) / 1000, seed, untouched, renamed, done);
}

} // namespace
