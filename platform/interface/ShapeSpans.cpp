// Rasterising ellipses and rounded rectangles into rows of pixels.
#include "platform/interface/ShapeSpans.h"

#include <algorithm>

// Shapes are worked out here as one inclusive run of pixels per row, from a box and the ellipse
// equation, with no painting involved. The rounded rectangle borrows its corner insets from an
// ellipse the size of its corners, and the outline is cut from the finished rows of either shape,
// so rows must come in order with none left out.
std::vector<Span> EllipseSpans(int32 l, int32 t, int32 r, int32 b)
{
	std::vector<Span> rows;
	double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
	double a = (r - l) / 2.0 + 0.5, bb = (b - t) / 2.0 + 0.5;
	for (int32 y = t; y <= b; y++) {
		double dy = (y - cy) / bb;
		double w = a * std::sqrt(std::max(0.0, 1 - dy * dy)) + 1e-6;
		rows.push_back(
		    {static_cast<int32>(std::ceil(cx - w)), static_cast<int32>(std::floor(cx + w))});
	}
	return rows;
}

std::vector<Span> RoundRectSpans(int32 l, int32 t, int32 r, int32 b, int32 rx, int32 ry)
{
	rx = std::clamp(rx, 0, (r - l) / 2);
	ry = std::clamp(ry, 0, (b - t) / 2);
	std::vector<Span> corner = EllipseSpans(l, t, l + 2 * rx, t + 2 * ry);
	std::vector<Span> rows;
	for (int32 y = t; y <= b; y++) {
		int32 fromTop = y - t, fromBottom = b - y;
		int32 k = std::min(fromTop, fromBottom);
		if (k >= ry || rx == 0) {
			rows.push_back({l, r});
			continue;
		}
		// As k < ry, the ellipse's top left quarter is enough; the same inset mirrored serves the
		// other corners. With l = 0 and both radii 2, row 0 of the 5 by 5 ellipse starts at 1, so
		// the inset is 1.
		int32 inset = corner[k].left - l;
		rows.push_back({l + inset, r - inset});
	}
	return rows;
}

// A row's inner part is what it shares with both neighbours, one pixel in from
// each end; the first and last rows have no inner part.
std::vector<RowSpan> OutlineSpans(const std::vector<Span>& rows, int32 top)
{
	std::vector<RowSpan> outline;
	int32 count = int32(rows.size());
	for (int32 i = 0; i < count; i++) {
		Span row = rows[i];
		if (row.right < row.left)
			continue;
		Span inner{row.left + 1, row.right - 1};
		for (int32 j : {i - 1, i + 1}) {
			if (j < 0 || j >= count) {
				inner.right = inner.left - 1;
				break;
			}
			inner.left = std::max(inner.left, rows[j].left);
			inner.right = std::min(inner.right, rows[j].right);
		}
		int32 y = top + i;
		if (inner.right < inner.left) {
			outline.push_back({y, row.left, row.right});
			continue;
		}
		outline.push_back({y, row.left, inner.left - 1});
		outline.push_back({y, inner.right + 1, row.right});
	}
	return outline;
}
