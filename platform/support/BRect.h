// An inclusive rectangle of floats: BRect(0, 0, 9, 9) covers 10 x 10 pixels.
#pragma once

#include <algorithm>

#include "platform/support/BPoint.h"

// Stores four edges and derives sizes, corners, hit tests and set operations from them. The edges
// are kept as given, neither sorted nor checked, so a rectangle can become invalid and callers ask
// IsValid. Offset and inset methods change the rectangle in place; their ByCopy forms return a new
// one.
class BRect
{
public:
	float left = 0;
	float top = 0;
	float right = -1;
	float bottom = -1;

	// The default rectangle is invalid (right < left), as an empty frame is.
	constexpr BRect() = default;
	constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
	    : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	// The distance between the edges, one less than the pixels covered: 0 to 9 gives 9.
	constexpr float Width() const { return right - left; }
	constexpr float Height() const { return bottom - top; }
	// The cast drops the fraction, so 9.7 gives 9.
	constexpr int32_t IntegerWidth() const { return static_cast<int32_t>(right - left); }
	constexpr int32_t IntegerHeight() const { return static_cast<int32_t>(bottom - top); }
	constexpr bool IsValid() const { return left <= right && top <= bottom; }

	constexpr BPoint LeftTop() const { return BPoint(left, top); }
	constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
	constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
	constexpr BPoint RightTop() const { return BPoint(right, top); }

	void SetLeftTop(BPoint p)
	{
		left = p.x;
		top = p.y;
	}
	void SetRightBottom(BPoint p)
	{
		right = p.x;
		bottom = p.y;
	}

	BRect& OffsetBy(float dx, float dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	// Moves by the distance from the old corner, which keeps the size: 10 to 19 moved to 0 becomes
	// 0 to 9.
	BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
	// Both sides move, so the width shrinks by twice dx; negative values grow it. Insetting 0 to 9
	// by 5 gives 5 to 4, which is invalid.
	BRect& InsetBy(float dx, float dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}
	constexpr BRect OffsetByCopy(float dx, float dy) const
	{
		return BRect(left + dx, top + dy, right + dx, bottom + dy);
	}
	constexpr BRect InsetByCopy(float dx, float dy) const
	{
		return BRect(left + dx, top + dy, right - dx, bottom - dy);
	}

	constexpr bool Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	constexpr bool Contains(const BRect& r) const
	{
		return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
	}
	constexpr bool Intersects(const BRect& r) const
	{
		// Edges are inclusive, so 0 to 9 and 9 to 12 intersect at 9.
		return IsValid() && r.IsValid() && std::max(left, r.left) <= std::min(right, r.right) &&
		       std::max(top, r.top) <= std::min(bottom, r.bottom);
	}

	// Intersection and union.
	constexpr BRect operator&(const BRect& r) const
	{
		// Disjoint rectangles give an invalid result: 0 to 9 and 20 to 29 yield left 20, right 9.
		return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
		             std::min(bottom, r.bottom));
	}
	constexpr BRect operator|(const BRect& r) const
	{
		// Covers any gap between the two. Validity is not tested, so the default rectangle still
		// contributes its edges: joined with BRect(5, 5, 9, 9) it gives BRect(0, 0, 9, 9).
		return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
		             std::max(bottom, r.bottom));
	}
	constexpr bool operator==(const BRect& r) const
	{
		return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
	}
	constexpr bool operator!=(const BRect& r) const { return !(*this == r); }
};
