// A point of two floats, in view coordinates (y grows downwards).
#pragma once

// A pair of floats with componentwise arithmetic; a default point equals B_ORIGIN.
class BPoint
{
public:
	float x = 0;
	float y = 0;

	constexpr BPoint() = default;
	constexpr BPoint(float newX, float newY) : x(newX), y(newY) {}

	void Set(float newX, float newY)
	{
		x = newX;
		y = newY;
	}

	constexpr BPoint operator+(const BPoint& o) const { return BPoint(x + o.x, y + o.y); }
	constexpr BPoint operator-(const BPoint& o) const { return BPoint(x - o.x, y - o.y); }
	BPoint& operator+=(const BPoint& o)
	{
		x += o.x;
		y += o.y;
		return *this;
	}
	BPoint& operator-=(const BPoint& o)
	{
		x -= o.x;
		y -= o.y;
		return *this;
	}
	// Compares the floats exactly, with no tolerance: points that reach the same spot by different
	// arithmetic can differ, and a NaN coordinate makes a point unequal to itself.
	constexpr bool operator==(const BPoint& o) const { return x == o.x && y == o.y; }
	constexpr bool operator!=(const BPoint& o) const { return !(*this == o); }
};

constexpr BPoint B_ORIGIN(0, 0);
