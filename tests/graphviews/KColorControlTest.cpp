// The eight-colour control: its layout, its drawing and its mouse tracking.
#include <vector>

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "graph/KColorControl.h"
#include "platform/interface/BWindow.h"
#include "services/AppServices.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/RecordingWindow.h"

namespace {

// Tests the colour control in a shown window: where its swatches lie, what it paints, and how a
// press, drag and release change its value. Swatch 0 is the current colour and 1 to 8 are the
// palette. Press turns swatch numbers into points through SwatchFrame and sends the mouse events
// through Qt, and the recording window collects the messages the control sends.
class KColorControlTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		window = new RecordingWindow(BRect(0, 0, 199, 99), "colour", 'Colr');
		control =
		    new KColorControl(BRect(5, 5, 10, 10), "wcolor", "Select Color:", new BMessage('Colr'));
		window->AddChild(control);
		// The control is built only 5 units wide and must grow to its preferred size to hold its
		// swatches.
		control->ResizeToPreferred();
		window->Show();
		ProcessEvents();
	}
	void TearDown() override { CloseWindow(window); }
	void Press(int16 swatch, int16 releaseOver)
	{
		QWidget* widget = control->Widget();
		BRect down = control->SwatchFrame(swatch), up = control->SwatchFrame(releaseOver);
		// Three pixels in from the corner is inside even the small swatches, which are 10 wide and
		// 9 high.
		QPoint from(int(down.left) + 3, int(down.top) + 3), to(int(up.left) + 3, int(up.top) + 3);
		QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
		QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)),
		                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
		// Lets the control see the pointer arrive over the second swatch, with the button still
		// down, before the release.
		QCoreApplication::sendEvent(widget, &move);
		QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
		ProcessEvents();
	}

	RecordingWindow* window;
	KColorControl* control;
};

// With the suite's fonts s rounds to less than 20 and is raised to 20: the
// control is 60 + label width + 4 + 9 wide and 21 high; the swatches tile.
TEST_F(KColorControlTest, LaysOutTwoRowsOfFourBesideTheCurrentColour)
{
	float labelWidth = be_plain_font->StringWidth("Select Color:");
	EXPECT_FLOAT_EQ(control->Bounds().Width(), 60 + labelWidth + 4 + 9);
	EXPECT_EQ(control->Bounds().Height(), 21);
	float lw = labelWidth + 4;
	EXPECT_EQ(control->SwatchFrame(0), BRect(lw + 4, 1, lw + 24, 20));
	EXPECT_EQ(control->SwatchFrame(1), BRect(lw + 25, 1, lw + 35, 10));
	// Swatches in a row are 11 apart, so the fourth starts at 25 + 3 x 11 = 58; the fifth begins
	// the second row.
	EXPECT_EQ(control->SwatchFrame(4), BRect(lw + 58, 1, lw + 68, 10));
	EXPECT_EQ(control->SwatchFrame(5), BRect(lw + 25, 11, lw + 35, 20));
	EXPECT_EQ(control->InRect(BPoint(lw + 30, 15)), 5);
	// This point lies within the current colour's swatch, yet gives -1: only palette swatches are
	// hits.
	EXPECT_EQ(control->InRect(BPoint(lw + 10, 10)), -1);
	EXPECT_EQ(control->Value(), 0);
}

TEST_F(KColorControlTest, DrawsPaletteCurrentColourAndFrame)
{
	control->SetDefaultColor({0, 0, 255, 0});
	QImage image = Render(control);
	for (int16 i = 1; i <= 8; i++) {
		BRect swatch = control->SwatchFrame(i);
		rgb_color c = KColorControl::PaletteColor(i);
		EXPECT_EQ(image.pixel(int(swatch.left) + 4, int(swatch.top) + 4),
		          qRgb(c.red, c.green, c.blue))
		    << "swatch " << i;
	}
	BRect current = control->SwatchFrame(0);
	EXPECT_EQ(image.pixel(int(current.left) + 5, 10), qRgb(0, 0, 255));
	// The left edge of the current colour is a white column, with a black one just outside it.
	EXPECT_EQ(image.pixel(int(current.left), 10), kWhitePixel);
	EXPECT_EQ(image.pixel(int(current.left) - 1, 10), kBlackPixel);
	EXPECT_EQ(image.pixel(image.width() - 1, 0), kBlackPixel);
}

TEST_F(KColorControlTest, ReleasingElsewhereChangesNothing)
{
	Press(3, 4);
	EXPECT_EQ(control->Value(), 0);
	EXPECT_TRUE(window->received.empty());
	// The highlight went when the pointer left the swatch.
	QImage image = Render(control);
	BRect swatch = control->SwatchFrame(3);
	// The corner pixel is where a highlight left behind would cover the swatch's own red.
	EXPECT_EQ(image.pixel(int(swatch.left), int(swatch.top)), qRgb(255, 0, 0));
}

TEST_F(KColorControlTest, ReleasingOnThePressedSwatchPicksItsColour)
{
	Press(3, 3);
	// Red fills the top byte, which makes the int32 negative, so the comparison is made unsigned.
	EXPECT_EQ(uint32(control->Value()), 0xFF000000u);
	EXPECT_EQ(control->ColorValue(), (rgb_color{255, 0, 0, 0}));
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_EQ(uint32(window->received[0].FindInt32("be:value", 0)), 0xFF000000u);
}

TEST_F(KColorControlTest, ADisabledControlIgnoresTheMouse)
{
	control->SetEnabled(false);
	// Press and release share a swatch, which would pick a colour if the control were enabled.
	Press(5, 5);
	EXPECT_EQ(control->Value(), 0);
	EXPECT_TRUE(window->received.empty());
}

} // namespace
