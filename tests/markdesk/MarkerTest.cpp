// The marker application in process: what it tells the user at start-up.
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "markdesk/QVMarker.h"
#include "platform/interface/BAlert.h"
#include "tests/common/Recorders.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

namespace {

// The alerts a marker started in a roster folder of `mode` shows.
std::vector<alert_record> AlertsAtStart(mode_t mode)
{
	TempFolder runtime;
	std::string folder = runtime / "quorvel";
	mkdir(folder.c_str(), 0700);
	chmod(folder.c_str(), mode);
	ScopedVariable variable("XDG_RUNTIME_DIR", runtime.Path());

	AlertRecorder recorder;
	testing::internal::CaptureStderr();
	{
		QVMarker marker;
	}
	testing::internal::GetCapturedStderr();
	return recorder.alerts;
}

TEST(MarkerTest, ARefusedRosterFolderIsShownInAnAlertAndAPrivateOneShowsNothing)
{
	EXPECT_TRUE(AlertsAtStart(0700).empty());

	std::vector<alert_record> alerts = AlertsAtStart(0777);
	ASSERT_EQ(alerts.size(), 1u);
	EXPECT_EQ(alerts[0].type, B_STOP_ALERT);
	EXPECT_NE(alerts[0].text.find("is not a private roster folder: it is open to other users "
	                              "(mode 0777)"),
	          std::string::npos)
	    << alerts[0].text;
	EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
}

} // namespace
