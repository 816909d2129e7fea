// markdesk as a user meets it: started through the roster with a selection,
// clicked under a private X server, broadcasting to a listener of the suite.
#include <csignal>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "graph/KColorControl.h"
#include "markdesk/QVDataItemRow.h"
#include "markdesk/QVDataList.h"
#include "markdesk/QVMarkWindow.h"
#include "platform/app/BRoster.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BRadioButton.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"
#include "tests/common/XWindows.h"
#include "tests/markdesk/MarkdeskTestUtil.h"

namespace {

const std::string kQvsend = QV_BINARY_DIR "/tools/qvsend/qvsend";
const char* const kListener = "application/x-Quorvel.MarksListener";

std::vector<std::string> SelectedDataWindows()
{
	return WindowsNamed("^Selected Data$");
}

void Click(const Geometry& window, BRect frame)
{
	int x = window.x + int((frame.left + frame.right) / 2);
	int y = window.y + int((frame.top + frame.bottom) / 2);
	// The program takes the clicks in the order the server had them; the test
	// waits for what the last one does.
	Capture({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

class MarkdeskE2ETest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
	}
	void TearDown() override
	{
		for (QVMarkWindow* window : layouts) {
			window->Lock();
			window->Quit();
		}
		ProcessEvents();
	}

	std::string Launch(const BMessage& selection, const char* name)
	{
		std::string file = files / name;
		EXPECT_TRUE(WriteMessageFile(file, selection));
		int status = -1;
		Capture({kQvsend, "--launch", kMarkerLaunchSignature, file}, &status);
		EXPECT_EQ(status, 0);
		return file;
	}

	// The same window built here, offscreen: where its controls are.
	QVMarkWindow* Layout(const BMessage& selection)
	{
		layouts.push_back(new QVMarkWindow(&selection, BRect(100, 100, 150, 150), "layout",
		                                   B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		                                   B_NOT_ZOOMABLE | B_NOT_RESIZABLE));
		return layouts.back();
	}

	PrivateUserFolders userFolders;
	PrivateDisplay display;
	// qvsend finds markdesk through PATH.
	ScopedVariable path{"PATH", std::string(QV_BINARY_DIR "/markdesk:") + getenv("PATH")};
	TempFolder files;
	// A program of the suite that writes each message it receives into a folder.
	std::string StartListener()
	{
		std::string inbox = files / "inbox";
		mkdir(inbox.c_str(), 0700);
		programs.Start({kQvsend, "--listen", kListener, inbox});
		EXPECT_TRUE(WaitUntil([] { return BRoster().IsRunning(kListener); }));
		return inbox;
	}

	// The window of a launch with `rows` rows, once it shows.
	std::string LaunchAndWait(int rows)
	{
		Launch(SelectionMessage(rows), "selection.msg");
		std::vector<std::string> windows;
		EXPECT_TRUE(
		    WaitUntil([&windows] { return (windows = SelectedDataWindows()).size() == 1; }));
		return windows.empty() ? std::string() : windows[0];
	}

	ChildPrograms programs;
	std::vector<QVMarkWindow*> layouts;
};

void ExpectMarks(const std::string& inbox, int16 status, int32 rows)
{
	std::string received = inbox + "/0001.msg";
	ASSERT_TRUE(WaitUntil([&received] { return access(received.c_str(), F_OK) == 0; }));
	BMessage marks;
	ASSERT_TRUE(WaitUntil([&] { return ReadMessageFile(received, &marks); }));
	EXPECT_EQ(marks.what, uint32('Mmrk'));
	EXPECT_EQ(marks.FindInt16("mkstat", 0), status);
	type_code type;
	int32 count = 0;
	marks.GetInfo("reckeys", &type, &count);
	EXPECT_EQ(count, rows);
}

TEST_F(MarkdeskE2ETest, ApplyBroadcastsTheMarksAndEnds)
{
	std::string inbox = files / "inbox";
	mkdir(inbox.c_str(), 0700);
	programs.Start({kQvsend, "--listen", kListener, inbox});
	ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kListener); }));

	BMessage selection = SelectionMessage(30);
	Launch(selection, "selection.msg");
	std::vector<std::string> windows;
	ASSERT_TRUE(WaitUntil([&windows] { return (windows = SelectedDataWindows()).size() == 1; }));
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	ASSERT_GT(marker, 0);

	// Twelve rows high, no scroll bar: the window has exactly the size of the
	// layout computed here.
	QVMarkWindow* layout = Layout(selection);
	ASSERT_EQ(layout->List()->CountItems(), 30);
	EXPECT_EQ(layout->List()->Frame().Height(), 12 * layout->List()->RowAt(0)->Height());
	Geometry geometry;
	ASSERT_TRUE(WaitUntil([&] { return (geometry = WindowGeometry(windows[0])).width > 0; }));
	EXPECT_EQ(geometry.width, int(layout->Bounds().Width()) + 1);
	EXPECT_EQ(geometry.height, int(layout->Bounds().Height()) + 1);

	Click(geometry, layout->DeleteButton()->Frame());
	KColorControl* color = layout->ColorControl();
	Click(geometry, color->SwatchFrame(5).OffsetByCopy(color->Frame().left, color->Frame().top));
	Click(geometry, layout->ApplyButton()->Frame());

	std::string received = inbox + "/0001.msg";
	ASSERT_TRUE(WaitUntil([&received] { return access(received.c_str(), F_OK) == 0; }));
	BMessage marks;
	ASSERT_TRUE(WaitUntil([&] { return ReadMessageFile(received, &marks); }));
	EXPECT_EQ(marks.what, uint32('Mmrk'));
	EXPECT_EQ(marks.FindInt16("mkstat", 0), 3);
	EXPECT_EQ(marks.FindInt32("mkcolor", 0), 0x0000FF00);
	type_code type;
	int32 count = 0;
	marks.GetInfo("reckeys", &type, &count);
	ASSERT_EQ(count, 30);
	for (int32 i = 0; i < count; i++) {
		int64 key = 0;
		marks.FindInt64("reckeys", i, &key);
		EXPECT_EQ(key, 1000 + i);
	}
	EXPECT_TRUE(WaitUntil([marker] { return !ProcessAlive(marker); }));
}

// A plot that does not take the marks (one stopped with Ctrl-Z, here) is
// named in an alert once the broadcast has given up on it; markdesk ends
// when the user has read it.
TEST_F(MarkdeskE2ETest, APlotThatDoesNotTakeTheMarksIsNamedInAnAlert)
{
	StartListener();
	team_id stopped = BRoster().TeamFor(kListener);
	ASSERT_GT(stopped, 0);
	ASSERT_EQ(kill(stopped, SIGSTOP), 0);
	std::string window = LaunchAndWait(3);
	ASSERT_FALSE(window.empty());
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	ASSERT_GT(marker, 0);

	Click(WindowGeometry(window), Layout(SelectionMessage(3))->ApplyButton()->Frame());
	std::vector<std::string> alerts;
	EXPECT_TRUE(WaitUntil([&] { return (alerts = WindowsNamed("^Marks$")).size() == 1; }, 15));
	EXPECT_TRUE(ProcessAlive(marker)) << "markdesk ended before the user was told";
	kill(stopped, SIGCONT);
	ASSERT_EQ(alerts.size(), 1u);
	Type(alerts[0], {"Return"});
	EXPECT_TRUE(WaitUntil([marker] { return !ProcessAlive(marker); }));
}

// The list has the focus first; Tab goes on to Mark, Suppress, Delete and
// Apply, and Return presses what has it.
TEST_F(MarkdeskE2ETest, TheKeyboardAloneChoosesAndApplies)
{
	std::string inbox = StartListener();
	std::string window = LaunchAndWait(30);
	ASSERT_FALSE(window.empty());
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	Type(window, {"End", "Page_Up", "Down", "Tab", "Tab", "Tab", "Return", "Tab", "Return"});
	ExpectMarks(inbox, 3, 30);
	EXPECT_TRUE(WaitUntil([marker] { return !ProcessAlive(marker); }));
}

TEST_F(MarkdeskE2ETest, EscapeAndControlWCloseTheWindowAndTheProgramStays)
{
	for (const char* key : {"Escape", "ctrl+w"}) {
		std::string window = LaunchAndWait(3);
		ASSERT_FALSE(window.empty());
		Type(window, {key});
		EXPECT_TRUE(WaitUntil([] { return SelectedDataWindows().empty(); })) << key;
		EXPECT_TRUE(BRoster().IsRunning(kMarkerSignature)) << key;
	}
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	ASSERT_GT(marker, 0);
	kill(marker, SIGTERM);
}

TEST_F(MarkdeskE2ETest, ASecondSelectionOpensASecondWindowInTheSameProcess)
{
	Launch(SelectionMessage(3), "first.msg");
	ASSERT_TRUE(WaitUntil([] { return SelectedDataWindows().size() == 1; }));
	Launch(SelectionMessage(5, 2000), "second.msg");
	std::vector<std::string> windows;
	ASSERT_TRUE(WaitUntil([&windows] { return (windows = SelectedDataWindows()).size() == 2; }));

	std::vector<team_id> teams;
	BRoster().GetAppList(kMarkerSignature, &teams);
	ASSERT_EQ(teams.size(), 1u);
	for (const std::string& window : windows)
		EXPECT_EQ(std::stoi(Capture({"xdotool", "getwindowpid", window})), teams[0]);
	kill(teams[0], SIGTERM);
}

TEST_F(MarkdeskE2ETest, StartedAloneItShowsNothing)
{
	pid_t marker = programs.Start({QV_BINARY_DIR "/markdesk/markdesk"});
	ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kMarkerSignature); }));
	EXPECT_TRUE(HoldsFor([] { return SelectedDataWindows().empty(); }, 0.3));
	EXPECT_TRUE(ProcessAlive(marker));
}

} // namespace
