// The plot-mark menu: which item gives which mark, choosing through the
// pop-up, and the pictures it shows.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graph/KBitmapMenuItem.h"
#include "graph/KGPlotMarkMenu.h"
#include "platform/interface/BBitmap.h"
#include "platform/interface/BPopUpMenu.h"
#include "platform/interface/BResources.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/Recorders.h"

namespace {

// An 11 × 11 picture for each code: a red square for the dot, a blue one for
// the plus; the other marks have no picture.
std::vector<char> Square(uint32 color)
{
	// BRect edges are inclusive, so 0 to 10 is 11 pixels each way. At four bytes a pixel the rows
	// have no padding, and one index from 0 to 120 reaches the whole bitmap.
	BBitmap bitmap(BRect(0, 0, 10, 10), B_RGB32);
	auto* bits = static_cast<uint32*>(bitmap.Bits());
	for (int i = 0; i < 121; i++)
		bits[i] = color;
	BMessage archive;
	bitmap.Archive(&archive);
	std::vector<char> bytes(archive.FlattenedSize());
	archive.Flatten(bytes.data(), bytes.size());
	return bytes;
}

class PlotMarkMenuTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The entries below hold raw pointers into these buffers. Being static, the vectors
		// outlive this function and keep those pointers valid.
		static std::vector<char> red = Square(0xffff0000), blue = Square(0xff0000ff);
		static const resource_entry entries[] = {
		    {'RAWT', int32(kMarkDotCode), "Small_Dot.bmp", red.data(), red.size()},
		    {'RAWT', int32(kMarkPlusCode), "Plus.bmp", blue.data(), blue.size()},
		};
		register_app_resources(entries, 2);
	}

	// Clicks the box, the pop-up answering with `index`.
	void Choose(KGPlotMarkMenu* menu, int32 index)
	{
		// The recorder must exist before the click, because it stands in for the user and supplies
		// the answer while MouseDown runs.
		PopUpRecorder popups(index);
		menu->MouseDown(menu->Box().LeftTop() + BPoint(3, 3));
		// A failed ASSERT leaves only this helper, not the calling test. It is here to guard the
		// access to menus[0].
		ASSERT_EQ(popups.menus.size(), 1u);
		EXPECT_EQ(popups.menus[0].size(), 9u);
	}
};

TEST_F(PlotMarkMenuTest, EachItemGivesItsMark)
{
	KGPlotMarkMenu menu(BRect(0, 0, 18, 16), "plotmarkmenu", "Plot Mark:", nullptr);
	EXPECT_EQ(menu.PlotMark(), eMarkNone);
	const EPlotMark marks[] = {eMarkNone,
	                           eMarkDot,
	                           eMarkPlus,
	                           eMarkSmallCircle,
	                           eMarkDiamond,
	                           eMarkLargeCircle,
	                           eMarkFilledDot,
	                           eMarkFilledSmallCircle,
	                           eMarkFilledLargeCircle};
	for (int32 index = 0; index < 9; index++) {
		Choose(&menu, index);
		EXPECT_EQ(menu.PlotMark(), marks[index]) << "item " << index;
		EXPECT_EQ(menu.Menu()->FindMarkedIndex(), index);
		// Going back to the first item matters: the click has already marked `index`, so without
		// the reset the last check would pass even if SetDefaultMark did nothing.
		menu.SetDefaultMark(eMarkNone);
		EXPECT_EQ(menu.Menu()->FindMarkedIndex(), 0);
		menu.SetDefaultMark(marks[index]);
		EXPECT_EQ(menu.Menu()->FindMarkedIndex(), index) << "mark " << marks[index];
	}
	// Marks without an item, and a click beside the box, change nothing.
	menu.SetDefaultMark(eMarkSuppressedBox);
	// The loop ended on item 8, so the filled large circle is the mark that has to survive these
	// calls.
	menu.SetDefaultMark(EPlotMark(9));
	EXPECT_EQ(menu.PlotMark(), eMarkFilledLargeCircle);
	PopUpRecorder popups;
	menu.MouseDown(BPoint(0, 0));
	EXPECT_TRUE(popups.menus.empty()) << "the menu opened";
	EXPECT_EQ(menu.PlotMark(), eMarkFilledLargeCircle);
}

TEST_F(PlotMarkMenuTest, ShowsTheMarkedPictureCentredInItsBox)
{
	KGPlotMarkMenu menu(BRect(0, 0, 18, 16), "plotmarkmenu", nullptr, nullptr);
	menu.ResizeToPreferred();
	// The box covers 21 × 15 pixels, so an 11 × 11 picture leaves (21 − 11) / 2 = 5 columns and
	// (15 − 11) / 2 = 2 rows on each side.
	EXPECT_EQ(menu.Box(), BRect(2, 2, 22, 16));
	EXPECT_EQ(menu.Bounds(), BRect(0, 0, 30, 19));
	menu.SetDefaultMark(eMarkDot);
	QImage image = Render(&menu);
	// The 11 × 11 picture from (box.left + 5, box.top + 2), inside the box's outline.
	EXPECT_TRUE(PixelsAre(image, 0xffff0000,
	                      [](int x, int y) { return x >= 7 && x <= 17 && y >= 4 && y <= 14; }));
	EXPECT_EQ(image.pixel(12, 2), kBlackPixel);

	Choose(&menu, 2);
	image = Render(&menu);
	// The middle of the picture: 7 + 5 across and 4 + 5 down. Blue here shows that the plus has
	// replaced the red dot.
	EXPECT_EQ(image.pixel(12, 9), 0xff0000ffu);
}

TEST_F(PlotMarkMenuTest, AnItemMeasuresItsPictureOrElseItsLabel)
{
	KBitmapMenuItem withPicture("", nullptr);
	withPicture.AddBitmap(kMarkDotCode);
	ASSERT_NE(withPicture.BitMap(), nullptr);
	float width, height;
	withPicture.GetContentSize(&width, &height);
	// Width is right minus left, so 11 pixels measure 10.
	EXPECT_EQ(width, 10);
	EXPECT_EQ(height, 10);

	KBitmapMenuItem without("Diamond", nullptr);
	// The fixture registers no picture under this code, so the item keeps a null bitmap and
	// measures its label instead.
	without.AddBitmap(kMarkDiamondCode);
	EXPECT_EQ(without.BitMap(), nullptr);
	without.GetContentSize(&width, &height);
	EXPECT_FLOAT_EQ(width, be_plain_font->StringWidth("Diamond"));
}

} // namespace
