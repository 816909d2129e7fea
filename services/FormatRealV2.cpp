// FormatReal for the converter and the marker: magnitudes above 1e9 and below
// 1e-9 (other than 0) give a range text.
#include "FormatRealBody.h"

#include <cmath>
#include <cstring>

bool FormatReal(float value, ERealFormat format, int precision, char* out)
{
	float magnitude = std::fabs(value);
	if (magnitude > 1e9f) {
		strcpy(out, "> Range");
		return false;
	}
	if (value != 0 && magnitude < 1e-9f) {
		strcpy(out, "< Range");
		return false;
	}
	return FormatRealBody(value, format, precision, out);
}
