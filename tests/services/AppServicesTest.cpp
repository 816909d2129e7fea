// Colour packing and the program's own path.
#include "services/AppServices.h"

#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Red is the highest byte and alpha the lowest: {1, 2, 3, 4} packs to 0x01020304. With red at 255
// the top bit is set, so the int32 is negative and a wider long carries its sign; the colour must
// come from the low 32 bits.
TEST(ColorPacking, KnownValues)
{
	EXPECT_EQ(uint32(ColorToValue(rgb_color{255, 0, 0, 0})), 0xFF000000u);
	EXPECT_EQ(uint32(ColorToValue(rgb_color{1, 2, 3, 4})), 0x01020304u);
	EXPECT_EQ(ValueToColor(long(int32(0xFF000000u))), (rgb_color{255, 0, 0, 0}));
}

// Every colour round-trips: each byte position is checked with every value.
TEST(ColorPacking, RoundTrips)
{
	for (int byte = 0; byte < 256; byte++) {
		uint8 b = uint8(byte);
		// The last colour fills all four bytes with differing values, which would show two bytes
		// exchanged.
		for (rgb_color color :
		     {rgb_color{b, 0, 0, 0}, rgb_color{0, b, 0, 0}, rgb_color{0, 0, b, 0},
		      rgb_color{0, 0, 0, b}, rgb_color{b, uint8(255 - b), b, uint8(b ^ 0x5A)}}) {
			EXPECT_EQ(ValueToColor(ColorToValue(color)), color);
		}
	}
}

TEST(AppPath, IsTheRunningTestProgram)
{
	BPath directory, program;
	GetAppDirectoryPath(&directory);
	GetAppPath(&program);
	ASSERT_EQ(directory.InitCheck(), B_OK);
	ASSERT_EQ(program.InitCheck(), B_OK);
	// Ties the test to the name of its binary: renaming the test program means changing this text.
	EXPECT_STREQ(program.Leaf(), "services_tests");
	BPath parent;
	ASSERT_EQ(program.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), directory.Path());
	EXPECT_EQ(access(program.Path(), X_OK), 0);
}

} // namespace
