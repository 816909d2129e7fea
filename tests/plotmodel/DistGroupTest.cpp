// A histogram group's colour counts and their order.
#include "freqchart/model/DistGroup.h"

#include <gtest/gtest.h>

namespace {

const rgb_color kGrey = {216, 216, 216, 0};

TEST(DistGroupTest, ColoursCountedAndOrderedAsSignedNumbers)
{
	// Packed with red in the top byte and read as signed: grey and red are both
	// negative and grey is the smaller; (200, 0, 0) is below grey; blue is
	// positive.
	const rgb_color red = {255, 0, 0, 1};
	const rgb_color darkRed = {200, 0, 0, 1};
	const rgb_color blue = {0, 0, 255, 1};
	DistGroup group(0, 10);
	group.AddMarked(kGrey);
	group.AddMarked(blue);
	group.AddMarked(red);
	group.AddMarked(kGrey);
	group.AddMarked(darkRed);
	group.SortColors();
	EXPECT_EQ(group.Points(), 5);
	ASSERT_EQ(group.NumSets(), 4);

	const struct
	{
		long count;
		rgb_color color;
	} expected[] = {{1, darkRed}, {2, kGrey}, {1, red}, {1, blue}};
	for (long i = 0; i < 4; i++) {
		long count;
		rgb_color color;
		EXPECT_TRUE(group.SetInfo(i, count, color));
		EXPECT_EQ(count, expected[i].count) << "entry " << i;
		EXPECT_EQ(color, expected[i].color) << "entry " << i;
	}

	long count = 7;
	rgb_color color = red;
	EXPECT_FALSE(group.SetInfo(4, count, color));
	EXPECT_EQ(count, 0);
	EXPECT_EQ(color, kGrey);
	EXPECT_FALSE(group.SetInfo(-1, count, color));
}

TEST(DistGroupTest, AlphaTellsMarkedFromUnmarked)
{
	DistGroup group(0, 1);
	group.AddMarked({255, 0, 0, 0});
	group.AddMarked({255, 0, 0, 1});
	EXPECT_EQ(group.NumSets(), 2);
	EXPECT_EQ(group.Beginning(), 0);
	EXPECT_EQ(group.End(), 1);
}

} // namespace
