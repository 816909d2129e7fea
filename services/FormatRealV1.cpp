// FormatReal for the programs built with data-model generation 1.
#include "services/Formatting.h"

bool FormatReal(float value, ERealFormat format, int precision, char* out)
{
	return v1::FormatReal(value, format, precision, out);
}
