// Number and text formatting shared by every program: real values in six
// display forms, shortening names to fit fixed buffers, justification and the
// four-character type codes. All work on caller-supplied NUL-terminated buffers.
#pragma once

#include <cstddef>
#include <string>

#include "platform/support/SupportDefs.h"

enum ERealFormat : int32
{
	eFormatGeneral = 0,     // "%.*G"
	eFormatFixed = 1,       // "%.*f"
	eFormatExponent = 2,    // "%.*E"
	eFormatSignificant = 3, // precision significant digits, no exponent, zeros kept
	eFormatSigTrimmed = 4,  // as eFormatSignificant, trailing zeros and point removed
	eFormatThousands = 5,   // "%.*f" with "," between groups of three integer digits
};

// "10,000,000,000": a count with its thousands grouped, as the boxes of a
// set that lives in a table give its rows.
std::string GroupedCount(int64 count);

// The longest text FormatReal writes, without the terminator.
constexpr int kMaxRealText = 31;

// Writes `value` into `out` (kMaxRealText + 1 bytes) and returns true, or writes a
// range text and returns false; an unknown format writes nothing and gives false.
// Precision is taken between 0 and 9. The plot programs carry the form without
// the range test of |value| above 1e9 or below 1e-9; which form a program has is
// decided by the library it links (qv_format_v1 or qv_format_v2).
bool FormatReal(float value, ERealFormat format, int precision, char* out);

// The two forms by name, for the data model of each generation and for code that
// holds both: v1 without the range test, v2 with it.
namespace v1 {
bool FormatReal(float value, ERealFormat format, int precision, char* out);
} // namespace v1
namespace v2 {
bool FormatReal(float value, ERealFormat format, int precision, char* out);
} // namespace v2

// `digits` significant digits (at least 1) with an exponent, "%.*E" with
// digits - 1 decimals; trimmed, without trailing zeros and point: 1.5e10 at 3
// digits "1.50E+10", trimmed "1.5E+10". For figures whose plain text would be
// mostly zeros.
void FormatWithExponent(float value, int digits, bool trimmed, char* out);

// Shortens `text` in place to at most width - 1 bytes with "…" in the middle
// when it is longer than `width` bytes: a 16-byte text at width 14 keeps 5
// bytes of each end. Widths of 3 and below change nothing. The cut counts
// bytes but never splits a UTF-8 character: a character it would split is
// left out whole, and the result is that much shorter.
void CenterTruncate(char* text, int width);

// The length of the longest start of `text` (`length` bytes) that is at most
// `maxBytes` long and splits no UTF-8 character.
size_t TextPrefixLength(const char* text, size_t length, size_t maxBytes);

// Copies `text` into `out` of `size` bytes, cut as TextPrefixLength cuts when
// it does not fit; always terminated.
void CopyText(char* out, size_t size, const char* text);

// Both make `text` exactly `width` bytes long, padded with spaces; false, and the
// text unchanged, when width is below 2 or does not fit the buffer of `size`.
bool LeftJustify(char* text, int width, int size);
bool RightJustify(char* text, int width, int size);

// Removes every `c` from `text`.
void Strip(char* text, char c);

// A leading decimal integer, else a four-character code (one leading apostrophe
// skipped, the first character in the top byte); 0 for an empty or blank text.
long AlphaToLong(const char* text);

// The four characters of `code` in `out` (5 bytes), or an empty text when none
// of its bytes is above the character "0".
void Long2Str(long code, char* out);

// The platform's constant name of a type code ("B_FLOAT_TYPE"), else its four
// characters; `out` holds 32 bytes.
void TypeString(uint32 code, char* out);

// The number of bytes before the first "." of `text`, or its whole length when it
// has none: the width of a number's integer part, for aligning on the point.
int DecTabWidth(const char* text);
