// The marker application in process: what it tells the user at start-up.
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "BAlert.h"
#include "QVMarker.h"

namespace {

// The alerts a marker started in a roster folder of `mode` shows.
std::vector<alert_record> AlertsAtStart(mode_t mode)
{
	char runtime[] = "/tmp/qvmarker-XXXXXX";
	if (mkdtemp(runtime) == nullptr)
		return {};
	std::string folder = std::string(runtime) + "/quorvel";
	mkdir(folder.c_str(), 0700);
	chmod(folder.c_str(), mode);
	const char* old = getenv("XDG_RUNTIME_DIR");
	std::string saved = old != nullptr ? old : "";
	setenv("XDG_RUNTIME_DIR", runtime, 1);

	std::vector<alert_record> alerts;
	set_alert_hook([&alerts](const alert_record& alert) {
		alerts.push_back(alert);
		return 0;
	});
	testing::internal::CaptureStderr();
	{
		QVMarker marker;
	}
	testing::internal::GetCapturedStderr();
	set_alert_hook(nullptr);

	if (old != nullptr)
		setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
	else
		unsetenv("XDG_RUNTIME_DIR");
	std::string remove = std::string("rm -rf '") + runtime + "'";
	(void)!system(remove.c_str());
	return alerts;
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
