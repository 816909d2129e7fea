// Colours: four bytes, red, green, blue and alpha.
#pragma once

#include "platform/support/SupportDefs.h"

// Four-byte colour value whose comparisons cover every channel, so two colours that differ only in
// alpha are unequal; make_color fills in alpha 255 when none is given.
struct rgb_color
{
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	constexpr bool operator==(const rgb_color& o) const
	{
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
	constexpr bool operator!=(const rgb_color& o) const { return !(*this == o); }
};

constexpr rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	return rgb_color{red, green, blue, alpha};
}
