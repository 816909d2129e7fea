// The two forms of FormatReal: the plot programs' without a range test, the
// converter's and the marker's with one.
#include "services/FormatRealBody.h"

#include <cmath>
#include <cstring>

namespace v1 {

bool FormatReal(float value, ERealFormat format, int precision, char* out)
{
	return FormatRealBody(value, format, precision, out);
}

} // namespace v1

namespace v2 {

// Magnitudes above 1e9 and below 1e-9 (other than 0) give a range text.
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

} // namespace v2
