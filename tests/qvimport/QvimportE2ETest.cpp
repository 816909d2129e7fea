// qvimport --send with the real freqchart under a private X server: the roster
// starts freqchart with the sets, and a second import is taken by the running
// program (qvimport's status says it took them) instead of starting another.
#include <gtest/gtest.h>

#include "BRoster.h"
#include "PrivateDisplay.h"
#include "PrivateUserFolders.h"
#include "Programs.h"
#include "ScopedVariable.h"
#include "SuiteProtocol.h"
#include "Waiting.h"
#include "XWindows.h"

namespace {

const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";
const std::string kExamples = QV_SOURCE_DIR "/examples/";

TEST(QvimportE2ETest, SendReachesARealFreqchart)
{
	PrivateUserFolders userFolders;
	PrivateDisplay display;
	ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
	// The roster looks for freqchart beside qvimport, then on PATH.
	ScopedVariable searchPath("PATH", std::string(QV_BINARY_DIR "/freqchart:") + getenv("PATH"));
	ChildPrograms programs;

	std::string errors;
	ASSERT_EQ(RunProgram({kQvimport, "--send", "freqchart", kExamples + "faithful.csv"}, &errors),
	          0)
	    << errors;
	team_id team = BRoster().TeamFor(kFreqchartSignature);
	ASSERT_GT(team, 0) << "freqchart did not register";
	programs.Adopt(team);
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

} // namespace
