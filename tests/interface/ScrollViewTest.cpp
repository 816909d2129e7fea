// Scroll views: the layout around the target, the thumb a proportion gives,
// and the target scrolled by the bar.
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include "platform/interface/BScrollBar.h"
#include "platform/interface/BScrollView.h"
#include "tests/common/GuiTestUtil.h"

namespace {

// A white target of 50 x 300 pixels with a black band at rows 150 … 159,
// in a scroll view 100 pixels high.
class ScrollViewTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		auto* band = new DrawingView([](BView* view) { view->FillRect(BRect(0, 0, 49, 9)); },
		                             BRect(0, 150, 49, 159));
		target = new BView(BRect(10, 20, 59, 319), "target", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0);
		target->AddChild(band);
		scroller = new BScrollView("scroller", target, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true,
		                           B_NO_BORDER);
		// Sizes are one less than the pixel count, so 99 gives 100 rows. The width, which includes
		// the bar, is kept.
		scroller->ResizeTo(scroller->Frame().Width(), 99);
		bar = scroller->ScrollBar(B_VERTICAL);
	}
	// Deleting the scroll view deletes its children too, so the target, the band and the bar must
	// not be deleted separately.
	void TearDown() override { delete scroller; }

	// The rows of the scroll view's target area that show the band.
	std::pair<int, int> BandRows()
	{
		// Scans column 5, which the 50-pixel-wide band crosses. The result is the first and last
		// black row, or (-1, -1) when the band is scrolled out of sight.
		QImage image = Render(scroller);
		int first = -1, last = -1;
		for (int y = 0; y < image.height(); y++)
			if (image.pixel(5, y) == kBlackPixel) {
				first = first < 0 ? y : first;
				last = y;
			}
		return {first, last};
	}

	BView* target;
	BScrollView* scroller;
	BScrollBar* bar;
};

TEST_F(ScrollViewTest, TheScrollViewTakesTheTargetsPlaceWithTheBarBeside)
{
	float breadth = scroll_bar_breadth();
	EXPECT_EQ(scroller->Frame().LeftTop(), BPoint(10, 20));
	EXPECT_EQ(scroller->Frame().Width(), 49 + breadth);
	EXPECT_EQ(target->Parent(), scroller);
	EXPECT_EQ(target->Frame().LeftTop(), BPoint(0, 0));
	// The target fills columns 0 to 49, so the bar begins at 50. With inclusive edges it ends at
	// 49 + breadth, which makes it exactly breadth pixels wide.
	EXPECT_EQ(bar->Frame(), BRect(50, 0, 49 + breadth, 99));
	EXPECT_EQ(scroller->ScrollBar(B_HORIZONTAL), nullptr);
}

TEST_F(ScrollViewTest, TheThumbIsTheProportionOfTheGroove)
{
	bar->SetRange(0, 200);
	// A third is what the view really shows: 100 of the target's 300 rows.
	bar->SetProportion(1.0f / 3);
	auto* toolkit = bar->Widget()->findChild<QScrollBar*>();
	QStyleOptionSlider option;
	// The style computes the thumb from an option, filled here by hand from the toolkit bar's
	// current state. Range, page step and position all have to be copied, since the thumb's length
	// and place depend on them. The 0.02 leaves room for rounding to whole pixels.
	option.initFrom(toolkit);
	option.orientation = Qt::Vertical;
	option.minimum = toolkit->minimum();
	option.maximum = toolkit->maximum();
	option.pageStep = toolkit->pageStep();
	option.sliderPosition = toolkit->value();
	QStyle* style = toolkit->style();
	QRect groove =
	    style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, toolkit);
	QRect thumb =
	    style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, toolkit);
	EXPECT_NEAR(double(thumb.height()) / groove.height(), 1.0 / 3, 0.02);
}

TEST_F(ScrollViewTest, TheBarScrollsTheTargetAndKeepsItsValueInRange)
{
	bar->SetRange(0, 200);
	// At value 0 rows 0 to 99 are visible, and the band starts at 150.
	EXPECT_EQ(BandRows(), std::make_pair(-1, -1));
	// The band moves up by the value: 150 - 120 = 30.
	bar->SetValue(120);
	EXPECT_EQ(BandRows(), std::make_pair(30, 39));
	// The value 120 no longer fits and drops to 100. The target has to follow, which puts the band
	// at 150 - 100 = 50.
	bar->SetRange(0, 100);
	EXPECT_EQ(bar->Value(), 100);
	EXPECT_EQ(BandRows(), std::make_pair(50, 59));
	bar->SetRange(0, 0);
	EXPECT_EQ(target->Frame().LeftTop(), BPoint(0, 0));
}

} // namespace
