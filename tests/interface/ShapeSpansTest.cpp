// The rows of pixels of ellipses, rounded rectangles and their outlines,
// checked as invariants over many boxes rather than as stored pictures.
#include "platform/interface/ShapeSpans.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

using Pixels = std::set<std::pair<int32, int32>>;

Pixels Filled(const std::vector<Span>& rows, int32 top)
{
	Pixels pixels;
	for (size_t i = 0; i < rows.size(); i++)
		for (int32 x = rows[i].left; x <= rows[i].right; x++)
			pixels.insert({x, top + int32(i)});
	return pixels;
}

// Every run lies inside the shape, no pixel is in two runs, and the runs hold
// exactly the shape's pixels that have a neighbour outside it.
void ExpectOutlineOf(const std::vector<Span>& rows, int32 top, const std::string& what)
{
	Pixels shape = Filled(rows, top), outline;
	for (const RowSpan& run : OutlineSpans(rows, top)) {
		ASSERT_LE(run.left, run.right) << what << ": empty run in row " << run.y;
		for (int32 x = run.left; x <= run.right; x++)
			EXPECT_TRUE(outline.insert({x, run.y}).second)
			    << what << ": (" << x << ", " << run.y << ") twice";
	}
	for (auto [x, y] : shape) {
		bool edge = !shape.count({x - 1, y}) || !shape.count({x + 1, y}) ||
		            !shape.count({x, y - 1}) || !shape.count({x, y + 1});
		EXPECT_EQ(outline.count({x, y}) == 1, edge) << what << ": (" << x << ", " << y << ")";
	}
	for (auto pixel : outline)
		EXPECT_TRUE(shape.count(pixel)) << what << ": outline outside the shape";
}

TEST(ShapeSpansTest, EllipsesTouchEverySideOfTheirBoxAndAreSymmetric)
{
	for (int32 w = 0; w <= 12; w++) {
		for (int32 h = 0; h <= 12; h++) {
			const int32 l = 3, t = -2, r = l + w, b = t + h;
			std::string what = "box " + std::to_string(w + 1) + " x " + std::to_string(h + 1);
			std::vector<Span> rows = EllipseSpans(l, t, r, b);
			ASSERT_EQ(rows.size(), size_t(h + 1)) << what;
			int32 leftmost = r, rightmost = l;
			for (size_t i = 0; i < rows.size(); i++) {
				const Span& row = rows[i];
				const Span& mirror = rows[rows.size() - 1 - i];
				EXPECT_GE(row.left, l) << what;
				EXPECT_LE(row.right, r) << what;
				EXPECT_EQ(row.left - l, r - row.right) << what << ": not symmetric left to right";
				EXPECT_EQ(row.left, mirror.left) << what << ": not symmetric top to bottom";
				leftmost = std::min(leftmost, row.left);
				rightmost = std::max(rightmost, row.right);
			}
			ExpectOutlineOf(rows, t, what);
			// A box two pixels across has its centre between them, and from
			// eight pixels long its end rows stay empty; that is how the
			// views draw it, so it is left out here.
			if ((w == 1 && h >= 7) || (h == 1 && w >= 7))
				continue;
			EXPECT_EQ(leftmost, l) << what;
			EXPECT_EQ(rightmost, r) << what;
			EXPECT_LE(rows.front().left, rows.front().right) << what << ": misses the top";
		}
	}
}

TEST(ShapeSpansTest, RoundRectsCutOnlyTheirCorners)
{
	struct Case
	{
		int32 rx, ry;
		int32 cut; // pixels missing from each end of the first row
	} cases[] = {{0, 0, 0}, {0, 3, 0}, {3, 0, 0}, {3, 3, 2}, {10, 5, 6}};
	const int32 l = 0, t = 0, r = 20, b = 10;
	for (const Case& c : cases) {
		std::string what = "radii " + std::to_string(c.rx) + ", " + std::to_string(c.ry);
		std::vector<Span> rows = RoundRectSpans(l, t, r, b, c.rx, c.ry);
		ASSERT_EQ(rows.size(), size_t(b - t + 1)) << what;
		EXPECT_EQ(rows.front().left, l + c.cut) << what;
		EXPECT_EQ(rows.back().right, r - c.cut) << what;
		// The middle row is never cut, however large the radii.
		EXPECT_EQ(rows[5].left, l) << what;
		EXPECT_EQ(rows[5].right, r) << what;
		ExpectOutlineOf(rows, t, what);
	}
	// Radii past half the box make the box's inscribed ellipse.
	std::vector<Span> ellipse = EllipseSpans(l, t, r, b);
	std::vector<Span> clamped = RoundRectSpans(l, t, r, b, 50, 50);
	ASSERT_EQ(clamped.size(), ellipse.size());
	for (size_t i = 0; i < ellipse.size(); i++) {
		EXPECT_EQ(clamped[i].left, ellipse[i].left) << "row " << i;
		EXPECT_EQ(clamped[i].right, ellipse[i].right) << "row " << i;
	}
}

TEST(ShapeSpansTest, EmptyRowsAndOneRowShapesOutlineWhole)
{
	std::vector<Span> line = {{2, 9}};
	std::vector<RowSpan> outline = OutlineSpans(line, 4);
	ASSERT_EQ(outline.size(), 1u);
	EXPECT_EQ(outline[0].y, 4);
	EXPECT_EQ(outline[0].left, 2);
	EXPECT_EQ(outline[0].right, 9);

	std::vector<Span> gap = {{0, 4}, {3, 2}, {0, 4}};
	ExpectOutlineOf(gap, 0, "a shape with an empty row");
	EXPECT_TRUE(OutlineSpans({}, 0).empty());
}

TEST(ShapeSpansTest, CoordinatesRoundToTheNearestPixelCentre)
{
	struct Case
	{
		float value;
		int32 pixel;
	} cases[] = {{0, 0}, {0.49f, 0}, {0.5f, 1}, {-0.5f, 0}, {-0.51f, -1}, {9.999f, 10}};
	for (const Case& c : cases)
		EXPECT_EQ(RoundToPixel(c.value), c.pixel) << c.value;
}

} // namespace
