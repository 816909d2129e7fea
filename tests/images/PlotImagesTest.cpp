// The plotting programs' images as fitchart gets them back from its resources.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "images/PlotImages.h"
#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "services/images/AppImages.h"
#include "tests/common/GuiTestUtil.h"

namespace {

class PlotImagesTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { register_plot_images(); }
};

// A bitmap as rows of text: '#' for a black pixel, '.' for a transparent one
// and '?' for anything else.
std::string Rows(const BBitmap& bitmap)
{
	std::string rows;
	BRect bounds = bitmap.Bounds();
	for (int32 y = 0; y <= int32(bounds.bottom); y++) {
		for (int32 x = 0; x <= int32(bounds.right); x++) {
			rgb_color pixel = bitmap.PixelAt(x, y);
			if (pixel.alpha == 0)
				rows += '.';
			else if (pixel == rgb_color{0, 0, 0, 255})
				rows += '#';
			else
				rows += '?';
		}
		rows += '\n';
	}
	return rows;
}

struct mark_case
{
	uint32 code;
	const char* rows;
};

// Each mark as the standard graph plots it, centred in 11 x 11 pixels.
const mark_case kMarks[] = {
    {'mNon', "...........\n...........\n...........\n...........\n...........\n..........."
             "\n...........\n...........\n...........\n...........\n...........\n"},
    {'mDot', "...........\n...........\n...........\n...#####...\n...#...#...\n...#...#..."
             "\n...#...#...\n...#####...\n...........\n...........\n...........\n"},
    {'mFDo', "...........\n...........\n...........\n...#####...\n...#####...\n...#####..."
             "\n...#####...\n...#####...\n...........\n...........\n...........\n"},
    {'mPlu', "...........\n...........\n...........\n.....#.....\n.....#.....\n...#####..."
             "\n.....#.....\n.....#.....\n...........\n...........\n...........\n"},
    {'mDia', "...........\n...........\n...........\n.....#.....\n....#.#....\n...#...#..."
             "\n....#.#....\n.....#.....\n...........\n...........\n...........\n"},
    {'mFSD', "...........\n...........\n...........\n.....#.....\n....###....\n...#####..."
             "\n....###....\n.....#.....\n...........\n...........\n...........\n"},
    {'mScr', "...........\n...........\n...........\n....###....\n...#...#...\n...#...#..."
             "\n...#...#...\n....###....\n...........\n...........\n...........\n"},
    {'mFSC', "...........\n...........\n...........\n....###....\n...#####...\n...#####..."
             "\n...#####...\n....###....\n...........\n...........\n...........\n"},
    {'mLCr', "...........\n...#####...\n..#.....#..\n.#.......#.\n.#.......#.\n.#.......#."
             "\n.#.......#.\n.#.......#.\n..#.....#..\n...#####...\n...........\n"},
    {'mFLC', "...........\n...#####...\n..#######..\n.#########.\n.#########.\n.#########."
             "\n.#########.\n.#########.\n..#######..\n...#####...\n...........\n"},
};

TEST_F(PlotImagesTest, MarkBitmapsShowTheirMarkInElevenByEleven)
{
	for (const mark_case& mark : kMarks) {
		std::string code(reinterpret_cast<const char*>(&mark.code), 4);
		SCOPED_TRACE(std::string(code.rbegin(), code.rend()));
		std::unique_ptr<BBitmap> bitmap(GetAppBitmap(mark.code));
		ASSERT_NE(bitmap, nullptr);
		EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 10, 10));
		EXPECT_EQ(Rows(*bitmap), mark.rows);
	}
}

// Each id comes back as its own class only; the document icons have their
// two sizes.
TEST_F(PlotImagesTest, EachIdGivesItsClassOnly)
{
	for (uint32 id : {'Popn', 'Pclo', 'Pcds'}) {
		EXPECT_NE(std::unique_ptr<BPicture>(GetAppPicture(id)), nullptr);
		EXPECT_EQ(std::unique_ptr<BBitmap>(GetAppBitmap(id)), nullptr);
	}
	for (const mark_case& mark : kMarks)
		EXPECT_EQ(std::unique_ptr<BPicture>(GetAppPicture(mark.code)), nullptr);
	std::unique_ptr<BBitmap> large(GetAppBitmap('DRiL'));
	std::unique_ptr<BBitmap> small(GetAppBitmap('DRiS'));
	ASSERT_NE(large, nullptr);
	ASSERT_NE(small, nullptr);
	EXPECT_EQ(large->Bounds(), BRect(0, 0, 31, 31));
	EXPECT_EQ(small->Bounds(), BRect(0, 0, 15, 15));
	EXPECT_EQ(GetAppPicture('DRiL'), nullptr);
}

// The columns and rows a picture darkens on a white view, and how dark.
struct picture_ink
{
	int widestRow = -1;
	int widestColumn = -1;
	int lastRow = -1;
	int lastColumn = -1;
	int darkest = 255;
};

picture_ink Ink(uint32 id)
{
	std::unique_ptr<BPicture> picture(GetAppPicture(id));
	QImage image =
	    RenderDrawing([&picture](BView* view) { view->DrawPicture(picture.get(), BPoint(0, 0)); });
	picture_ink ink;
	int rowCount[20] = {}, columnCount[20] = {};
	for (int y = 0; y < image.height(); y++)
		for (int x = 0; x < image.width(); x++) {
			QRgb pixel = image.pixel(x, y);
			if (pixel == kWhitePixel)
				continue;
			rowCount[y]++;
			columnCount[x]++;
			ink.lastRow = std::max(ink.lastRow, y);
			ink.lastColumn = std::max(ink.lastColumn, x);
			ink.darkest = std::min(ink.darkest, qGray(pixel));
		}
	ink.widestRow = int(std::max_element(rowCount, rowCount + 20) - rowCount);
	ink.widestColumn = int(std::max_element(columnCount, columnCount + 20) - columnCount);
	return ink;
}

// Opened, the triangle points down (its widest row at its top); closed, it
// points right; the disabled one is the closed one greyed. All fit the
// 13 x 13 panel button.
TEST_F(PlotImagesTest, DisclosurePicturesPointTheirWayInTheButton)
{
	picture_ink opened = Ink('Popn'), closed = Ink('Pclo'), disabled = Ink('Pcds');
	for (const picture_ink& ink : {opened, closed, disabled}) {
		EXPECT_LE(ink.lastRow, 12);
		EXPECT_LE(ink.lastColumn, 12);
	}
	EXPECT_LT(opened.widestRow, opened.lastRow - 2);
	EXPECT_LT(closed.widestColumn, closed.lastColumn - 2);
	EXPECT_EQ(disabled.widestColumn, closed.widestColumn);
	EXPECT_GT(disabled.darkest, closed.darkest + 40);
}

} // namespace
