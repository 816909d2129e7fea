// Axis value texts cut to their buffer.
#include "graph/AxisLabelText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graph/AxisTicks.h"
#include "graph/KGGraphAxis.h"

// Formats into a scratch buffer sized for FormatReal's longest text, then copies at most 15 bytes
// and a terminator into the caller's 16. AxisLabelPrecision puts every major tick through this
// same cut, so two values that differ only in digits the ellipsis replaces count as equal there.
bool FormatAxisLabel(float value, ERealFormat format, int precision, char* out)
{
	char full[kMaxRealText + 1] = "";
	FormatReal(value, format, precision, full);
	size_t length = std::strlen(full);
	if (length >= size_t(kAxisLabelSize))
		CenterTruncate(full, kAxisLabelSize - 1);
	size_t kept = std::min(std::strlen(full), size_t(kAxisLabelSize - 1));
	std::memcpy(out, full, kept);
	out[kept] = '\0';
	return length >= size_t(kAxisLabelSize);
}

int AxisLabelPrecision(KGGraphAxis& axis)
{
	std::vector<float> ticks;
	WalkAxisTicks(
	    axis, [](float) {}, [&ticks](float v) { ticks.push_back(v); });
	const ERealFormat format = axis.NumberFormat();
	int precision = axis.NumberPrecision();
	// Raising stops at 9 without testing it, and an axis already at 9 or above keeps its own
	// precision.
	for (; precision < 9; precision++) {
		bool distinct = true;
		std::string previous;
		for (size_t i = 0; i < ticks.size() && distinct; i++) {
			char text[kAxisLabelSize];
			FormatAxisLabel(ticks[i], format, precision, text);
			distinct = i == 0 || previous != text;
			previous = text;
		}
		if (distinct)
			break;
	}
	return precision;
}
