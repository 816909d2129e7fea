// BCursor: a 16 x 16 one-bit cursor image with its hot spot, kept as data. The
// application kit only stores it; the interface kit turns it into the screen's
// cursor (see set_cursor_hook in BApplication.h).
#pragma once

#include <array>

#include "platform/support/SupportDefs.h"

class BCursor
{
public:
	// The 68-byte cursor data: size (16), bits per pixel (1), hot spot row,
	// hot spot column, then 32 bytes of colour bits (1 = black) and 32 bytes
	// of mask bits (1 = drawn), two bytes per row, most significant bit left.
	explicit BCursor(const void* cursorData);

	int32 HotSpotRow() const { return fData[2]; }
	int32 HotSpotColumn() const { return fData[3]; }
	// Pixel (column, row) of the image and of the mask, 0 … 15.
	bool IsBlack(int32 column, int32 row) const;
	bool IsDrawn(int32 column, int32 row) const;
	const uint8* Data() const { return fData.data(); }

private:
	std::array<uint8, 68> fData{};
};

// Stands for the system's own arrow; SetCursor(B_CURSOR_SYSTEM_DEFAULT)
// restores it.
extern const BCursor* const B_CURSOR_SYSTEM_DEFAULT;
