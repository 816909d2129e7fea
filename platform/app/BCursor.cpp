// BCursor: the cursor image kept as its 68 data bytes.
#include "platform/app/BCursor.h"

#include <cstring>

namespace {

// Reads single pixels from the two 32-byte bit planes of the cursor data, colour from byte 4 and
// mask from byte 36.
const uint8 kSystemDefaultData[68] = {16, 1, 0, 0};
const BCursor kSystemDefault(kSystemDefaultData);

bool Bit(const uint8* bits, int32 column, int32 row)
{
	if (column < 0 || column > 15 || row < 0 || row > 15)
		return false;
	// Column 9, row 2 joins bytes 4 and 5 of the plane and tests 0x8000 >> 9 = 0x0040.
	uint16 word = uint16(bits[row * 2] << 8 | bits[row * 2 + 1]);
	return (word & (0x8000 >> column)) != 0;
}

} // namespace

const BCursor* const B_CURSOR_SYSTEM_DEFAULT = &kSystemDefault;

BCursor::BCursor(const void* cursorData)
{
	if (cursorData != nullptr)
		memcpy(fData.data(), cursorData, fData.size());
}

bool BCursor::IsBlack(int32 column, int32 row) const
{
	return Bit(fData.data() + 4, column, row);
}

bool BCursor::IsDrawn(int32 column, int32 row) const
{
	return Bit(fData.data() + 36, column, row);
}
