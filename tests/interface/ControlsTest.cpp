// Buttons, radio buttons, list views and alerts.
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/interface/BAlert.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BListItem.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BWindow.h"
#include "tests/common/EventLoop.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/Recorders.h"
#include "tests/common/RecordingWindow.h"

namespace {

// Drives the platform's controls with synthetic Qt mouse and key events and checks the messages,
// values and frames that result. The fixture shows a RecordingWindow with one background view; a
// test adds its control to that view, sends the input, calls ProcessEvents so that posted messages
// arrive, and then reads window->received. TearDown closes the window after each test. The string
// view and alert tests need no window: the latter read what an AlertRecorder collected or what
// went to stderr.
class ControlsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		window = new RecordingWindow(BRect(0, 0, 199, 199), "controls");
		background = new BView(window->Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
		window->AddChild(background);
		window->Show();
	}
	void TearDown() override { CloseWindow(window); }
	RecordingWindow* window;
	BView* background;
};

TEST_F(ControlsTest, ButtonSendsItsMessageToTheWindow)
{
	auto* button = new BButton(BRect(10, 10, 20, 20), "apply", "Apply", new BMessage('Aply'));
	background->AddChild(button);
	button->ResizeToPreferred();
	// The button was made 10 wide, so a width above 20 can only come from ResizeToPreferred.
	EXPECT_GT(button->Frame().Width(), 20);
	// The click goes to a child found below the button's own widget, not to that widget itself.
	QTest::mouseClick(button->Widget()->findChild<QWidget*>(), Qt::LeftButton);
	ProcessEvents();
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_EQ(window->received[0].what, uint32('Aply'));
}

// A focused button takes Return itself; from any other view Return goes to
// the default button, when there is one.
TEST_F(ControlsTest, ReturnPressesTheFocusedButtonElseTheDefaultOne)
{
	auto* apply = new BButton(BRect(10, 10, 20, 20), "apply", "Apply", new BMessage('Aply'));
	auto* cancel = new BButton(BRect(10, 50, 20, 60), "cancel", "Cancel", new BMessage('Cncl'));
	// This view has no message of its own, so whatever arrives after Return here must come from
	// the default button.
	auto* plain = new BView(BRect(10, 90, 50, 120), "plain", B_FOLLOW_NONE, B_NAVIGABLE);
	for (BView* view : {static_cast<BView*>(apply), static_cast<BView*>(cancel), plain})
		background->AddChild(view);
	window->Widget()->activateWindow();
	// QApplication::focusWidget() is null while no window of the program is active, so the key
	// presses below need this wait.
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
	auto pressReturn = [this](BView* focus) {
		focus->MakeFocus();
		QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
		ProcessEvents();
		// Zero stands for "nothing arrived", since back() on an empty vector is undefined.
		// Clearing the list afterwards keeps one press from being counted in the next.
		uint32 what = window->received.empty() ? 0 : window->received.back().what;
		window->received.clear();
		return what;
	};
	EXPECT_EQ(pressReturn(cancel), uint32('Cncl'));
	EXPECT_EQ(pressReturn(plain), 0u);
	apply->MakeDefault(true);
	EXPECT_EQ(window->DefaultButton(), apply);
	EXPECT_EQ(pressReturn(plain), uint32('Aply'));
	EXPECT_EQ(pressReturn(cancel), uint32('Cncl'));
	cancel->MakeDefault(true);
	EXPECT_FALSE(apply->IsDefault());
	// The former default button leaves the window here, which must not disturb the present
	// default. Once removed it no longer goes away with the window, hence the delete below.
	apply->RemoveSelf();
	EXPECT_EQ(window->DefaultButton(), cancel);
	delete apply;
}

// A shortcut of the window reaches it wherever the focus is, a text field's
// among them; Shift tells two apart.
TEST_F(ControlsTest, ShortcutsPostToTheWindowFromAnyFocus)
{
	auto* text = new BTextControl(BRect(10, 10, 100, 30), "text", "Text:", "1", nullptr);
	background->AddChild(text);
	window->AddShortcut('Z', 0, new BMessage('Undo'));
	window->AddShortcut('Z', B_SHIFT_KEY, new BMessage('Redo'));
	window->Widget()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
	text->MakeFocus();
	// Redo is pressed first although Undo was registered first, so a lookup that ignored Shift
	// would put Undo into received[0].
	QTest::keyClick(window->Widget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
	QTest::keyClick(window->Widget(), Qt::Key_Z, Qt::ControlModifier);
	ProcessEvents();
	ASSERT_EQ(window->received.size(), 2u);
	EXPECT_EQ(window->received[0].what, uint32('Redo'));
	EXPECT_EQ(window->received[1].what, uint32('Undo'));
}

// Escape asks a dialog to close, as its close box does, from its text field
// too; a window without B_CLOSE_ON_ESCAPE keeps it for its views.
TEST(WindowKeysTest, EscapeAsksToCloseOnlyWhenTheWindowSaysSo)
{
	// Counts how often it is asked to close and refuses each time, so the window is still there
	// when the count is read.
	class AskedWindow : public BWindow
	{
	public:
		explicit AskedWindow(uint32 flags)
		    : BWindow(BRect(0, 0, 199, 99), "asked", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		              flags)
		{
		}
		bool QuitRequested() override
		{
			asked++;
			return false;
		}
		int asked = 0;
	};
	for (uint32 flags : {uint32(B_CLOSE_ON_ESCAPE), uint32(0)}) {
		auto* window = new AskedWindow(flags);
		auto* text = new BTextControl(BRect(10, 10, 100, 30), "text", "Text:", "1", nullptr);
		window->AddChild(text);
		window->Show();
		window->Widget()->activateWindow();
		ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
		text->MakeFocus();
		QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
		ProcessEvents();
		// With B_CLOSE_ON_ESCAPE one key press gives one question; with flags 0 the count stays 0.
		EXPECT_EQ(window->asked, flags != 0 ? 1 : 0) << "flags " << flags;
		CloseWindow(window);
	}
}

TEST_F(ControlsTest, RadioButtonsOfOneParentAreOneGroup)
{
	std::vector<BRadioButton*> radios;
	for (const char* label : {"Mark", "Suppress", "Delete"}) {
		// All three share an empty name, so only the common parent can make them a group. They
		// carry no message, which is why the window receives nothing at the end.
		radios.push_back(new BRadioButton(BRect(0, 0, 10, 10), "", label, nullptr));
		background->AddChild(radios.back());
		radios.back()->ResizeToPreferred();
	}
	// The group is exercised both ways: the first button is turned on by value, the third by a
	// click, which must turn the first off.
	radios[0]->SetValue(B_CONTROL_ON);
	radios[2]->Click();
	ProcessEvents();
	EXPECT_EQ(radios[0]->Value(), B_CONTROL_OFF);
	EXPECT_EQ(radios[1]->Value(), B_CONTROL_OFF);
	EXPECT_EQ(radios[2]->Value(), B_CONTROL_ON);
	// A second click on the chosen button leaves it on; it does not toggle as a check box would.
	radios[2]->Click();
	EXPECT_EQ(radios[2]->Value(), B_CONTROL_ON);
	EXPECT_TRUE(window->received.empty());
}

// A list row that draws its text and notes the frame it was given, so that a test can compare it
// with ItemFrame.
class TextItem : public BListItem
{
public:
	explicit TextItem(const char* text) : fText(text) {}
	void DrawItem(BView* owner, BRect frame, bool) override
	{
		owner->DrawString(fText.c_str(), BPoint(frame.left + 2, frame.bottom - 2));
		drawnAt.push_back(frame);
	}
	// Gains one entry for each DrawItem call, so its size is also the number of draws.
	std::vector<BRect> drawnAt;

private:
	std::string fText;
};

TEST_F(ControlsTest, ListRowsStackAndAClickSelects)
{
	auto* list = new BListView(BRect(0, 0, 99, 99), "list");
	TextItem first("one"), second("two");
	list->AddItem(&first);
	list->AddItem(&second);
	background->AddChild(list);
	font_height height;
	be_plain_font->GetHeight(&height);
	// The font's height is rounded up and one is added: 11.5 + 3 + 0 gives 15, then 16. Row 1 then
	// covers 16 to 31, both ends included, which is the 2 * rowHeight - 1 below.
	float rowHeight = std::ceil(height.ascent + height.descent + height.leading) + 1;
	EXPECT_EQ(first.Height(), rowHeight);
	EXPECT_EQ(list->ItemFrame(1), BRect(0, rowHeight, 99, 2 * rowHeight - 1));

	Render(list);
	ASSERT_EQ(second.drawnAt.size(), 1u);
	EXPECT_EQ(second.drawnAt[0], list->ItemFrame(1));

	// Two pixels below the top of the second row: with rows of 16 this is y = 18, inside 16 to 31.
	QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier,
	                  QPoint(5, int(rowHeight) + 2));
	ProcessEvents();
	EXPECT_EQ(list->CurrentSelection(), 1);
	EXPECT_TRUE(second.IsSelected());
	// Selecting another row by code must drop the one selected by the click.
	list->Select(0);
	EXPECT_FALSE(second.IsSelected());
	// The items live on this function's stack, while the list stays in the window until TearDown.
	// The list has to let go of them before they are destroyed.
	list->MakeEmpty();
}

TEST(StringViewTest, PreferredSizeFitsTheText)
{
	BStringView view(BRect(0, 0, 1, 1), "caption", "Select Color:");
	view.ResizeToPreferred();
	EXPECT_EQ(view.Frame().Width(), std::ceil(be_plain_font->StringWidth("Select Color:")));
	QImage image = Render(&view);
	// All pixels less the white ones are the ink, so this fails when the view has the right size
	// but draws no text.
	EXPECT_GT(image.width() * image.height() - CountPixels(image, kWhitePixel), 10);
}

TEST(AlertTest, ARecorderAnswersInsteadOfTheScreen)
{
	std::vector<alert_record> seen;
	int32 pressed;
	{
		// The recorder answers with button index 1, which is "Cancel" in the alert below.
		AlertRecorder recorder(1);
		pressed = (new BAlert("theAlert", "Not A Recognized FileType", "OK", "Cancel"))->Go();
		show_info_alert("OFile", "Can't Open The File");
		// Copied out because the recorder is gone at the end of this block and the checks come
		// after it.
		seen = recorder.alerts;
	}
	EXPECT_EQ(pressed, 1);
	ASSERT_EQ(seen.size(), 2u);
	EXPECT_EQ(seen[0].title, "theAlert");
	EXPECT_EQ(seen[0].text, "Not A Recognized FileType");
	// The extra parentheses keep the commas inside the braces from splitting the macro's
	// arguments.
	EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
	EXPECT_EQ(seen[1].title, "OFile");
	EXPECT_EQ(seen[1].buttons, (std::vector<std::string>{"OK"}));
	EXPECT_EQ(seen[1].type, B_INFO_ALERT);
}

// On the offscreen platform nobody could press a button: the alert's text goes
// to stderr and it answers at once, as an alert closed otherwise.
TEST(AlertTest, AnAlertNobodySeesGoesToStderr)
{
	// The rest holds only while no recorder is in place and the platform shows nothing, so this is
	// settled first.
	ASSERT_FALSE(alerts_are_seen());
	testing::internal::CaptureStderr();
	int32 pressed = (new BAlert("ChkSave", "Save Changes To The Data?", "Cancel", "Save"))->Go();
	std::string said = testing::internal::GetCapturedStderr();
	// Index 1 is "Save", the second of the two buttons.
	EXPECT_EQ(pressed, 1);
	EXPECT_EQ(said, std::string(program_invocation_short_name) + ": Save Changes To The Data?\n");
	{
		// A living recorder counts as somebody seeing the alerts, even on the offscreen platform.
		AlertRecorder recorder(0);
		EXPECT_TRUE(alerts_are_seen());
	}
}

// A thread that builds data sets may raise an information alert; it is shown
// by the toolkit's thread once that runs its loop, never from the other one.
TEST(AlertTest, AnInformationAlertFromAnotherThreadWaitsForTheToolkitsThread)
{
	AlertRecorder recorder;
	std::thread builder([] { show_info_alert("archAlert", "Record 3 Is Not In The Set"); });
	// Joining first means the other thread has finished before the recorder is read. It also shows
	// that the call returns without waiting for an answer, since no event has been processed here
	// yet.
	builder.join();
	EXPECT_TRUE(recorder.alerts.empty());
	ASSERT_TRUE(PumpUntil([&] { return !recorder.alerts.empty(); }));
	EXPECT_EQ(recorder.alerts[0].title, "archAlert");
	EXPECT_EQ(recorder.alerts[0].text, "Record 3 Is Not In The Set");
	EXPECT_EQ(recorder.alerts[0].type, B_INFO_ALERT);
}

} // namespace
