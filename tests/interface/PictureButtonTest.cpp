// Picture buttons: the picture of each state, the toggle a click makes and
// the message it sends, and a disabled button.
#include <QTest>

#include <gtest/gtest.h>

#include "platform/interface/BPictureButton.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/RecordingWindow.h"

namespace {

// A picture filling the 14 x 14 button with one colour.
BPicture Filled(rgb_color color)
{
	BPicture picture;
	// The recorder's own drawing function is empty, since the picture is made only of the calls
	// between BeginPicture and EndPicture. BRect edges are inclusive, so 0 to 13 covers 14 pixels.
	DrawingView recorder([](BView*) {});
	recorder.BeginPicture(&picture);
	recorder.SetHighColor(color);
	recorder.FillRect(BRect(0, 0, 13, 13));
	recorder.EndPicture();
	return picture;
}

constexpr rgb_color kOff{255, 0, 0, 255}, kOn{0, 0, 255, 255}, kDisabled{128, 128, 128, 255};

// Each test gets a fresh window holding one two-state button that starts off. Both disabled states
// share one grey picture, so a grey pixel tells that the button is disabled but not which value it
// has.
class PictureButtonTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		window = new RecordingWindow;
		BPicture off = Filled(kOff), on = Filled(kOn), disabled = Filled(kDisabled);
		button = new BPictureButton(BRect(20, 20, 33, 33), "", &off, &on, new BMessage('Panl'),
		                            B_TWO_STATE_BUTTON);
		button->SetDisabledOff(&disabled);
		button->SetDisabledOn(&disabled);
		window->AddChild(button);
		window->Show();
		// The window has to be on screen and its pending events handled before a test sends input
		// or reads pixels.
		ProcessEvents();
	}
	void TearDown() override { CloseWindow(window); }

	// Handles pending events first, so that the colour read reflects the last change. The pixel
	// (7, 7) lies in the middle of the 14 x 14 button, away from its edges.
	QRgb Shown()
	{
		ProcessEvents();
		return Render(button).pixel(7, 7);
	}
	void Click()
	{
		QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(7, 7));
		ProcessEvents();
	}

	RecordingWindow* window;
	BPictureButton* button;
};

TEST_F(PictureButtonTest, AClickTogglesTheValueAndSendsTheNewOne)
{
	EXPECT_EQ(Shown(), qRgb(255, 0, 0));
	Click();
	EXPECT_EQ(button->Value(), B_CONTROL_ON);
	EXPECT_EQ(Shown(), qRgb(0, 0, 255));
	Click();
	EXPECT_EQ(button->Value(), B_CONTROL_OFF);
	ASSERT_EQ(window->received.size(), 2u);
	EXPECT_EQ(window->received[0].what, uint32('Panl'));
	EXPECT_EQ(window->received[0].FindInt32("be:value", 0), B_CONTROL_ON);
	EXPECT_EQ(window->received[1].FindInt32("be:value", 0), B_CONTROL_OFF);
}

TEST_F(PictureButtonTest, AReleaseOutsideTakesThePressBack)
{
	QTest::mousePress(button->Widget(), Qt::LeftButton, {}, QPoint(7, 7));
	ProcessEvents();
	EXPECT_EQ(Shown(), qRgb(0, 0, 255));
	// The button is 14 pixels wide, so x = 40 lies outside it. The press alone had already brought
	// up the on picture; this release has to restore the off picture and send nothing.
	QTest::mouseRelease(button->Widget(), Qt::LeftButton, {}, QPoint(40, 7));
	ProcessEvents();
	EXPECT_EQ(button->Value(), B_CONTROL_OFF);
	EXPECT_EQ(Shown(), qRgb(255, 0, 0));
	EXPECT_TRUE(window->received.empty());
}

// Tab reaches the button; Space and Return press it as a click does.
TEST_F(PictureButtonTest, TheKeyboardPressesTheFocusedButton)
{
	window->Widget()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
	QTest::keyClick(window->Widget(), Qt::Key_Tab);
	ASSERT_EQ(window->CurrentFocus(), button);
	// Two presses toggle twice: Space turns the button on and Return turns it off again. The final
	// value alone would also fit a button that ignored both keys, so the messages are counted as
	// well.
	for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
		QTest::keyClick(button->Widget(), key);
		ProcessEvents();
	}
	EXPECT_EQ(button->Value(), B_CONTROL_OFF);
	ASSERT_EQ(window->received.size(), 2u);
	EXPECT_EQ(window->received[0].FindInt32("be:value", 0), B_CONTROL_ON);
}

TEST_F(PictureButtonTest, ADisabledButtonShowsItsDisabledPictureAndIgnoresClicks)
{
	// The button belongs to a shown window, so its state is changed only while the window is
	// locked.
	window->Lock();
	button->SetEnabled(false);
	window->Unlock();
	EXPECT_EQ(Shown(), qRgb(128, 128, 128));
	Click();
	EXPECT_EQ(button->Value(), B_CONTROL_OFF);
	EXPECT_TRUE(window->received.empty());
	// Set from the program, the value shows without a message.
	window->Lock();
	button->SetEnabled(true);
	button->SetValue(B_CONTROL_ON);
	window->Unlock();
	EXPECT_EQ(Shown(), qRgb(0, 0, 255));
	EXPECT_TRUE(window->received.empty());
}

} // namespace
