// The part of FormatReal that both of its forms share.
#pragma once

#include "services/Formatting.h"

// Every format without a range test on the value. A text that would not fit
// kMaxRealText bytes (formats 1 and 5 above about 1e21) gives ">Range" and false.
bool FormatRealBody(float value, ERealFormat format, int precision, char* out);
