// Where the legend goes.
#include "plotwindow/PlotLegend.h"

#include <algorithm>

namespace {

constexpr float kInset = 4;

// The area of `a` that `b` covers; a rectangle of one point covers one pixel.
double Overlap(BRect a, BRect b)
{
	// The added 1 gives a drawn rectangle with left and right both 10 a width of 1. Rectangles
	// that are apart give a negative length, so each is tested by itself: two negatives would
	// multiply to a positive area.
	double width = std::min(a.right, b.right + 1) - std::max(a.left, b.left);
	double height = std::min(a.bottom, b.bottom + 1) - std::max(a.top, b.top);
	return width > 0 && height > 0 ? width * height : 0;
}

} // namespace

BRect LegendBox(BRect area, float width, float height, ELegendCorner corner)
{
	bool right = corner == kLegendTopRight || corner == kLegendBottomRight;
	bool top = corner == kLegendTopRight || corner == kLegendTopLeft;
	float left = right ? area.right - kInset - width : area.left + kInset;
	float upper = top ? area.top + kInset : area.bottom - kInset - height;
	return BRect(left, upper, left + width, upper + height);
}

ELegendCorner LegendCorner(BRect area, float width, float height, const std::vector<BRect>& drawn)
{
	ELegendCorner best = kLegendTopRight;
	// Negative means no corner has been tried yet. Only a strictly smaller cover replaces the
	// best, so a tie, or an empty `drawn`, keeps the earlier corner.
	double least = -1;
	for (ELegendCorner corner :
	     {kLegendTopRight, kLegendTopLeft, kLegendBottomRight, kLegendBottomLeft}) {
		BRect box = LegendBox(area, width, height, corner);
		double covered = 0;
		for (const BRect& rect : drawn)
			covered += Overlap(box, rect);
		if (least < 0 || covered < least) {
			least = covered;
			best = corner;
		}
	}
	return best;
}
