// The text of an axis value as the axes and the axis editor show it: the
// FormatReal text in a 16-byte buffer. A longer text is cut in the middle
// with an ellipsis, so the buffer is never overrun and the cut shows:
// 1234567890123456.000 shows as "12345…56.000".
#pragma once

#include "services/Formatting.h"

class KGGraphAxis;

constexpr int kAxisLabelSize = 16;

// Writes the text into `out` (kAxisLabelSize bytes); true when it was cut.
bool FormatAxisLabel(float value, ERealFormat format, int precision, char* out);

// The precision the axis' labels are written with: the axis' own, raised (up
// to FormatReal's 9) until no two neighbouring major ticks read the same.
// Years 1946 … 1962 by 2 at 3 significant digits would read "1950" six
// times; they take 4.
int AxisLabelPrecision(KGGraphAxis& axis);
