// qvimport --send with the real plotters under a private X server: the roster
// starts freqchart with the sets, and a second import is taken by the running
// program (qvimport's status says it took them) instead of starting another;
// --send both starts freqchart and fitchart, each with the imported sets.
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/app/AppDefs.h"

#include "platform/app/BRoster.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"
#include "tests/common/XWindows.h"

namespace {

const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";
const std::string kQvmsg = QV_BINARY_DIR "/tools/qvmsg/qvmsg";
const std::string kQvsend = QV_BINARY_DIR "/tools/qvsend/qvsend";
const std::string kExamples = QV_SOURCE_DIR "/examples/";

class QvimportE2ETest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start"; }

	// The plotter the roster started for `signature`, ended with the test.
	team_id StartedPlotter(const char* signature)
	{
		team_id team = BRoster().TeamFor(signature);
		if (team > 0)
			programs.Adopt(team);
		return team;
	}

	PrivateUserFolders userFolders;
	PrivateDisplay display;
	// The roster looks for the plotters beside qvimport, then on PATH.
	ScopedVariable searchPath{"PATH",
	                          std::string(QV_BINARY_DIR "/freqchart:" QV_BINARY_DIR "/fitchart:") +
	                              getenv("PATH")};
	ChildPrograms programs;
};

TEST_F(QvimportE2ETest, SendReachesARealFreqchart)
{
	std::string errors;
	ASSERT_EQ(RunProgram({kQvimport, "--send", "freqchart", kExamples + "faithful.csv"}, &errors),
	          0)
	    << errors;
	team_id team = StartedPlotter(kFreqchartSignature);
	ASSERT_GT(team, 0) << "freqchart did not register";
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^faithful:eruptions/waiting$").size() == 1; }));

	ASSERT_EQ(RunProgram({kQvimport, "--send", "freqchart", "--x", "Speed", "--name", "Runs",
	                      kExamples + "morley.csv"},
	                     &errors),
	          0)
	    << errors;
	std::vector<team_id> teams;
	BRoster().GetAppList(kFreqchartSignature, &teams);
	EXPECT_EQ(teams, std::vector<team_id>{team}) << "a second freqchart was started";
	// The window keeps naming its first set; the second came after it.
	EXPECT_EQ(WindowsNamed("^faithful:eruptions/waiting$").size(), 1u);
}

// Neither plotter runs: the roster starts each with the three species, which
// fitchart names one after another and freqchart by the first set's fields.
TEST_F(QvimportE2ETest, SendBothStartsBothPlottersWithTheSets)
{
	std::string errors;
	ASSERT_EQ(RunProgram({kQvimport, "--send", "both", "--by", "Species", kExamples + "iris.csv"},
	                     &errors),
	          0)
	    << errors;
	ASSERT_GT(StartedPlotter(kFreqchartSignature), 0) << "freqchart did not register";
	ASSERT_GT(StartedPlotter(kFitchartSignature), 0) << "fitchart did not register";
	EXPECT_TRUE(
	    WaitUntil([] { return WindowsNamed("^setosa:Sepal.Length/Sepal.Width$").size() == 1; }));
	EXPECT_TRUE(
	    WaitUntil([] { return WindowsNamed("^setosa\\+versicolor\\+virginica$").size() == 1; }));
}

// A table through a pipe both written as a version-2 data file (by the
// version-2 writer, which reads it first) and sent: a listener standing in for
// freqchart gets the three species, and the file holds them too.
TEST_F(QvimportE2ETest, APipedTableIsWrittenAndSent)
{
	TempFolder received;
	pid_t listener = programs.Start({kQvsend, "--listen", kFreqchartSignature, received.Path()});
	ASSERT_TRUE(WaitUntil([&] { return BRoster().TeamFor(kFreqchartSignature) == listener; }));
	std::string out = received / "iris.qvd2";
	std::string errors;
	ASSERT_EQ(RunProgram(ThroughPipe(kExamples + "iris.csv", {kQvimport, "--by", "Species", "--out",
	                                                          out, "--send", "freqchart", "-"}),
	                     &errors),
	          0)
	    << errors;
	ASSERT_TRUE(WaitUntil([&] { return Exists(received / "0001.msg"); }));
	BMessage sets;
	ASSERT_TRUE(ReadMessageFile(received / "0001.msg", &sets));
	EXPECT_EQ(sets.what, uint32(kMsgDataSets));
	EXPECT_EQ(sets.CountNames(B_MESSAGE_TYPE), 1);
	type_code type;
	int32 count = 0;
	sets.GetInfo(kDataSetField, &type, &count);
	EXPECT_EQ(count, 3);
	std::string dump = Capture({kQvmsg, "json", out});
	EXPECT_NE(dump.find("\"virginica\""), std::string::npos) << dump.substr(0, 300);
}

// Past the size chosen (every size, here) the sets go as a version-2 data
// file in the cache folder, readable by the user alone, and the plotters are
// sent its reference: a listener standing in for freqchart gets the refs
// message, and both real plotters started with it show the three species.
TEST_F(QvimportE2ETest, SetsPastTheChosenSizeTravelByReference)
{
	TempFolder received;
	pid_t listener = programs.Start({kQvsend, "--listen", kFreqchartSignature, received.Path()});
	ASSERT_TRUE(WaitUntil([&] { return BRoster().TeamFor(kFreqchartSignature) == listener; }));
	std::string errors;
	ASSERT_EQ(RunProgram({kQvimport, "--reference-above", "0", "--send", "freqchart", "--by",
	                      "Species", kExamples + "iris.csv"},
	                     &errors),
	          0)
	    << errors;
	ASSERT_TRUE(WaitUntil([&] { return Exists(received / "0001.msg"); }));
	BMessage refs;
	ASSERT_TRUE(ReadMessageFile(received / "0001.msg", &refs));
	EXPECT_EQ(refs.what, uint32(B_REFS_RECEIVED));
	entry_ref ref;
	ASSERT_EQ(refs.FindRef("refs", &ref), B_OK);
	EXPECT_EQ(ref.directory, userFolders.DataCacheFolder());
	struct stat info;
	ASSERT_EQ(stat(ref.Path().c_str(), &info), 0) << ref.Path();
	EXPECT_EQ(info.st_mode & 07777, 0600u);
	std::string dump = Capture({kQvmsg, "json", ref.Path()});
	EXPECT_NE(dump.find("\"virginica\""), std::string::npos) << dump.substr(0, 300);
	kill(listener, SIGTERM);
	ExitCode(listener);
	programs.Forget(listener);

	ASSERT_EQ(RunProgram({kQvimport, "--reference-above", "0", "--send", "both", "--by", "Species",
	                      kExamples + "iris.csv"},
	                     &errors),
	          0)
	    << errors;
	ASSERT_GT(StartedPlotter(kFreqchartSignature), 0) << "freqchart did not register";
	ASSERT_GT(StartedPlotter(kFitchartSignature), 0) << "fitchart did not register";
	EXPECT_TRUE(
	    WaitUntil([] { return WindowsNamed("^setosa:Sepal.Length/Sepal.Width$").size() == 1; }));
	EXPECT_TRUE(
	    WaitUntil([] { return WindowsNamed("^setosa\\+versicolor\\+virginica$").size() == 1; }));
}

// Five million records of two fields pass what a message between programs
// holds (about 1.1 GB): with no size chosen they go by reference all the
// same, and the file named holds them.
TEST_F(QvimportE2ETest, SetsTooLargeForAMessageTravelByReference)
{
	TempFolder received;
	std::string table = received / "big.csv";
	FILE* file = fopen(table.c_str(), "w");
	ASSERT_NE(file, nullptr);
	fputs("x,y\n", file);
	for (long row = 0; row < 5'000'000; row++)
		fprintf(file, "%ld,%ld\n", row % 1000, row % 777);
	ASSERT_EQ(fclose(file), 0);
	std::string inbox = received / "inbox";
	ASSERT_EQ(mkdir(inbox.c_str(), 0700), 0);
	pid_t listener = programs.Start({kQvsend, "--listen", kFreqchartSignature, inbox});
	ASSERT_TRUE(WaitUntil([&] { return BRoster().TeamFor(kFreqchartSignature) == listener; }));

	std::string errors;
	ASSERT_EQ(RunProgram({kQvimport, "--send", "freqchart", table}, &errors), 0) << errors;
	ASSERT_TRUE(WaitUntil([&] { return Exists(inbox + "/0001.msg"); }));
	BMessage refs;
	ASSERT_TRUE(ReadMessageFile(inbox + "/0001.msg", &refs));
	EXPECT_EQ(refs.what, uint32(B_REFS_RECEIVED));
	entry_ref ref;
	ASSERT_EQ(refs.FindRef("refs", &ref), B_OK);
	EXPECT_EQ(ref.directory, userFolders.DataCacheFolder());
	char magic[4] = {};
	FILE* data = fopen(ref.Path().c_str(), "rb");
	ASSERT_NE(data, nullptr) << ref.Path();
	EXPECT_EQ(fread(magic, 1, 4, data), 4u);
	fclose(data);
	EXPECT_EQ(std::string(magic, 4), "2vFD");
}

// qvsend hands a version-2 data file over as a reference to it, whatever its
// size: the plotter reads the file itself.
TEST_F(QvimportE2ETest, QvsendHandsADataFileByReference)
{
	TempFolder received;
	std::string data = received / "iris.qvd2";
	ASSERT_EQ(RunProgram({kQvimport, "--by", "Species", "--out", data, kExamples + "iris.csv"}), 0);
	std::string inbox = received / "inbox";
	ASSERT_EQ(mkdir(inbox.c_str(), 0700), 0);
	pid_t listener = programs.Start({kQvsend, "--listen", kFreqchartSignature, inbox});
	ASSERT_TRUE(WaitUntil([&] { return BRoster().TeamFor(kFreqchartSignature) == listener; }));
	std::string errors;
	ASSERT_EQ(RunProgram({kQvsend, "Plot.Dist", data}, &errors), 0) << errors;
	ASSERT_TRUE(WaitUntil([&] { return Exists(inbox + "/0001.msg"); }));
	BMessage refs;
	ASSERT_TRUE(ReadMessageFile(inbox + "/0001.msg", &refs));
	EXPECT_EQ(refs.what, uint32(B_REFS_RECEIVED));
	entry_ref ref;
	ASSERT_EQ(refs.FindRef("refs", &ref), B_OK);
	EXPECT_EQ(ref.Path(), data);
}

// A cache folder others may enter is refused as the roster folder is, and
// nothing is sent.
TEST_F(QvimportE2ETest, ACacheFolderThatIsNotTheUsersOwnIsRefused)
{
	std::string folder = userFolders.DataCacheFolder();
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	chmod(folder.c_str(), 0777);
	std::string errors;
	EXPECT_EQ(RunProgram({kQvimport, "--reference-above", "0", "--send", "freqchart",
	                      kExamples + "iris.csv"},
	                     &errors),
	          1);
	EXPECT_NE(errors.find("qvimport: " + kExamples +
	                      "iris.csv: the sets cannot be sent: " + folder +
	                      " is not a private cache folder: it is open to other users (mode "
	                      "0777)\n"),
	          std::string::npos)
	    << errors;
	EXPECT_FALSE(BRoster().IsRunning(kFreqchartSignature)) << "a freqchart was started";
	EXPECT_TRUE(EntriesIn(folder).empty());
}

} // namespace
