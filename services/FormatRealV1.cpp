// FormatReal for the plot programs: no range test before formatting.
#include "FormatRealBody.h"

bool FormatReal(float value, ERealFormat format, int precision, char* out)
{
	return FormatRealBody(value, format, precision, out);
}
