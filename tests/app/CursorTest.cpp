// BCursor reads its 68 data bytes the way cursor images are laid out: two bytes
// per row, the most significant bit leftmost, the mask after the image.
#include <gtest/gtest.h>

#include "platform/app/BCursor.h"

namespace {

TEST(CursorTest, ReadsHotSpotImageAndMaskBits)
{
	// A cross: column 7 and row 7 black; the mask one pixel wider.
	uint8 data[68] = {16, 1, 7, 7};
	for (int row = 0; row < 15; ++row) {
		uint16 image = row == 7 ? 0xFFFE : 0x0100;
		uint16 mask = row >= 6 && row <= 8 ? 0xFFFE : 0x0380;
		data[4 + row * 2] = uint8(image >> 8);
		data[5 + row * 2] = uint8(image);
		data[36 + row * 2] = uint8(mask >> 8);
		data[37 + row * 2] = uint8(mask);
	}
	BCursor cursor(data);
	EXPECT_EQ(cursor.HotSpotRow(), 7);
	EXPECT_EQ(cursor.HotSpotColumn(), 7);
	struct Pixel
	{
		int32 column, row;
		bool black, drawn;
	};
	const Pixel pixels[] = {
	    {7, 0, true, true},    {6, 0, false, true},   {5, 0, false, false},
	    {0, 7, true, true},    {14, 7, true, true},   {15, 7, false, false},
	    {7, 15, false, false}, {-1, 7, false, false}, {7, 16, false, false},
	};
	for (const Pixel& p : pixels) {
		EXPECT_EQ(cursor.IsBlack(p.column, p.row), p.black) << p.column << "," << p.row;
		EXPECT_EQ(cursor.IsDrawn(p.column, p.row), p.drawn) << p.column << "," << p.row;
	}
}

} // namespace
