// Axis value texts cut to their buffer.
#include "AxisLabelText.h"

#include <cstring>

// Formats the value at full length, then cuts it to 15 bytes; the length measured before the cut
// decides the result.
bool FormatAxisLabel(float value, ERealFormat format, int precision, char* out)
{
	char full[kMaxRealText + 1] = "";
	FormatReal(value, format, precision, full);
	size_t length = std::strlen(full);
	if (length >= size_t(kAxisLabelSize))
		CenterTruncate(full, kAxisLabelSize - 1);
	std::strncpy(out, full, kAxisLabelSize - 1);
	// strncpy writes no terminator when the text fills all 15 bytes.
	out[kAxisLabelSize - 1] = '\0';
	return length >= size_t(kAxisLabelSize);
}
