// The pixels of the shapes a view draws, row by row: the ellipse inscribed in
// a box, a rectangle with rounded corners, and the outline of either. Plain
// integer geometry, so that the shapes can be checked without a display.
#pragma once

#include <cmath>
#include <vector>

#include "platform/support/SupportDefs.h"

// The pixel whose centre is nearest to a coordinate: integer coordinates are
// pixel centres, and halves round up.
inline int32 RoundToPixel(float value)
{
	// Truncating is the floor of a value that is not negative, and far
	// cheaper: a plot rounds millions of them.
	const float shifted = value + 0.5f;
	return shifted >= 0 ? static_cast<int32>(shifted) : static_cast<int32>(std::floor(shifted));
}

// One row of a shape: pixels left … right; empty when right < left.
struct Span
{
	int32 left;
	int32 right;
};

// A run of pixels of one row at `y`.
struct RowSpan
{
	int32 y;
	int32 left;
	int32 right;
};

// The rows t … b of the ellipse inscribed in the inclusive box (l, t)–(r, b):
// a pixel belongs to it when its centre lies inside the ellipse grown by half a
// pixel, so that the shape touches all four sides of the box.
std::vector<Span> EllipseSpans(int32 l, int32 t, int32 r, int32 b);

// The rows t … b of the box whose corners are quarters of an ellipse of the
// radii (each at most half the box).
std::vector<Span> RoundRectSpans(int32 l, int32 t, int32 r, int32 b, int32 rx, int32 ry);

// The outline of the filled shape whose rows start at `top`: its pixels that
// have a neighbour above, below, left or right outside the shape, as runs in
// row order, each pixel in one run only.
std::vector<RowSpan> OutlineSpans(const std::vector<Span>& rows, int32 top);
