// Real values as text, and the small text helpers.
#include "services/Formatting.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/FormatRealBody.h"

// Turns numbers into display text and edits short texts in caller-supplied buffers. FormatRealBody
// clamps the precision and picks a printer; the plain and grouped forms end in Deliver, which
// enforces the length limit, while the significant-digit form builds its text directly in the
// output. The truncating helpers share two boundary functions that keep UTF-8 characters whole.
// Type codes go through a name table first and fall back to Long2Str. The functions keep no state
// between calls, but most of them trust the caller for the buffer size.
static const char kEllipsis[] = "\xE2\x80\xA6";

std::string GroupedCount(int64 count)
{
	std::string digits = std::to_string(count);
	// The sign is copied first and kept out of the grouping, so -123456 gives "-123,456" and never
	// "-,123,456".
	size_t first = count < 0 ? 1 : 0;
	std::string grouped = digits.substr(0, first);
	for (size_t i = first; i < digits.size(); i++) {
		if (i > first && (digits.size() - i) % 3 == 0)
			grouped += ',';
		grouped += digits[i];
	}
	return grouped;
}

// #pragma mark - FormatReal

// Copies `text` to `out` when it fits, else writes the range text.
static bool Deliver(const char* text, size_t length, char* out)
{
	// The limit leaves out the terminator, which the copy below adds as one more byte. An empty
	// text is copied but reported as false.
	if (length > size_t(kMaxRealText)) {
		strcpy(out, ">Range");
		return false;
	}
	memcpy(out, text, length + 1);
	return length > 0;
}

static bool Printed(const char* pattern, int precision, float value, char* out)
{
	// Wide enough for "%.9f" of the largest float (50 bytes).
	char work[64];
	// snprintf returns the length the full text needs, even when it was cut. A length beyond
	// `work` is also beyond kMaxRealText, so Deliver refuses it before reading the buffer.
	int length = snprintf(work, sizeof(work), pattern, precision, double(value));
	if (length < 0)
		return false;
	return Deliver(work, size_t(length), out);
}

void FormatWithExponent(float value, int digits, bool trimmed, char* out)
{
	char work[kMaxRealText + 1];
	snprintf(work, sizeof(work), "%.*E", std::clamp(digits, 1, 10) - 1, double(value));
	char* mark = strchr(work, 'E');
	// Infinity and NaN print without an "E", so `mark` is null and they pass through untrimmed.
	// The "." must be there too, as it is what stops the loop over the zeros.
	if (trimmed && mark != nullptr && strchr(work, '.') != nullptr) {
		char* last = mark;
		while (last[-1] == '0')
			last--;
		if (last[-1] == '.')
			last--;
		// Closes the gap by sliding the exponent left: "2.00E+10" becomes "2E+10". The ranges can
		// overlap, hence memmove.
		memmove(last, mark, strlen(mark) + 1);
	}
	strcpy(out, work);
}

// `precision` significant digits written out without an exponent:
// 1234.5 → "1230", 0.012345 → "0.0123", 9.9996 → "10.0" (trimmed "10").
static bool SignificantDigits(float value, int precision, bool trimmed, char* out)
{
	bool negative = value < 0;
	double v = std::fabs(double(value));
	// Above 1e9 the digits written out would be mostly zeros: the same digits
	// with an exponent.
	if (v > 1e9 && std::isfinite(v)) {
		FormatWithExponent(value, precision, trimmed, out);
		return true;
	}
	if (!std::isfinite(v))
		return Printed("%.*E", precision, value, out);
	// Anything smaller than 1e-9 is shown as zero, which also drops its sign. At precision 3 that
	// is "0.000", or "0" when trimmed.
	if (v < double(1e-9f))
		v = 0;
	if (v == 0) {
		if (!trimmed && precision > 0) {
			strcpy(out, "0.");
			memset(out + 2, '0', size_t(precision));
			out[2 + precision] = '\0';
		} else {
			strcpy(out, "0");
		}
		return true;
	}

	int digits = precision == 0 ? 1 : precision;
	char scientific[32];
	// printf does the rounding, so a carry is already in the exponent read below: 9.9996 at 3
	// digits gives "1.00E+01", hence digits "100" with exponent 1.
	snprintf(scientific, sizeof(scientific), "%.*E", digits - 1, v);
	const char* mark = strchr(scientific, 'E');
	int exponent = mark != nullptr ? atoi(mark + 1) : 0;
	char mantissa[16];
	mantissa[0] = scientific[0];
	// The + 1 steps over the decimal point at index 1 of `scientific`.
	for (int i = 1; i < digits; i++)
		mantissa[i] = scientific[i + 1];

	char* p = out;
	if (negative)
		*p++ = '-';
	if (exponent < 0) {
		*p++ = '0';
		*p++ = '.';
		// An exponent of -2 needs one zero after "0.": 0.012345 at 3 digits is "1.23E-02" and
		// comes out as "0.0123".
		for (int i = 0; i < -exponent - 1; i++)
			*p++ = '0';
	}
	for (int i = 0; i < digits; i++) {
		*p++ = mantissa[i];
		if (exponent >= 0 && i == exponent && i + 1 < digits)
			*p++ = '.';
	}
	// Fills integer places beyond the kept digits: 1234.5 at 3 digits has exponent 3, so 3 + 1 - 3
	// = 1 zero follows "123".
	for (int i = 0; i < exponent + 1 - digits; i++)
		*p++ = '0';
	*p = '\0';

	// Zeros may go only when they stand after a point. 100 at 3 digits has exponent 2, and 2 + 1 <
	// 3 fails, so it stays "100"; 10.0 passes and becomes "10".
	if (trimmed && (exponent <= 0 || std::abs(exponent) + 1 < precision)) {
		while (p - 1 > out && p[-1] == '0')
			*--p = '\0';
		if (p - 1 > out && p[-1] == '.')
			*--p = '\0';
	}
	return true;
}

// "%.*f" with "," between groups of three integer digits from 1000 on.
static bool Thousands(float value, int precision, char* out)
{
	char plain[64];
	int length = snprintf(plain, sizeof(plain), "%.*f", precision, double(value));
	if (length < 0)
		return false;
	// Written as a negated comparison so that NaN, for which every comparison is false, also takes
	// the ungrouped way out.
	if (!(std::fabs(value) >= 1000) || !std::isfinite(value))
		return Deliver(plain, size_t(length), out);

	char grouped[96];
	const char* in = plain;
	char* p = grouped;
	if (*in == '-')
		*p++ = *in++;
	int integerDigits = int(strspn(in, "0123456789"));
	for (int i = 0; i < integerDigits; i++) {
		// A comma goes in wherever a multiple of three digits remains: 1234567 gets one with 6 and
		// one with 3 left.
		if (i > 0 && (integerDigits - i) % 3 == 0)
			*p++ = ',';
		*p++ = *in++;
	}
	strcpy(p, in);
	// The commas count towards kMaxRealText, so a grouped text can be refused where the plain one
	// would fit.
	return Deliver(grouped, strlen(grouped), out);
}

bool FormatRealBody(float value, ERealFormat format, int precision, char* out)
{
	// The fixed work buffers of the printers rely on this range; SignificantDigits, for one, holds
	// its digits in 16 bytes.
	precision = std::clamp(precision, 0, 9);
	switch (format) {
	case eFormatGeneral:
		return Printed("%.*G", precision, value, out);
	case eFormatFixed:
		return Printed("%.*f", precision, value, out);
	case eFormatExponent:
		return Printed("%.*E", precision, value, out);
	case eFormatSignificant:
	case eFormatSigTrimmed:
		return SignificantDigits(value, precision, format == eFormatSigTrimmed, out);
	case eFormatThousands:
		return Thousands(value, precision, out);
	}
	return false;
}

// #pragma mark - text helpers

namespace {

bool IsContinuation(char c)
{
	// UTF-8 continuation bytes have the form 10xxxxxx.
	return (uint8(c) & 0xC0) == 0x80;
}

// The cut at or before `at` that splits no character. A run of more
// continuation bytes than a character has is not text, and is cut where asked.
size_t BoundaryBefore(const char* text, size_t at)
{
	// Reads the byte at `at` itself, so that index must lie within the text or on its terminator.
	// For the two bytes of "é", a cut at 1 moves back to 0.
	size_t cut = at;
	while (cut > 0 && at - cut < 3 && IsContinuation(text[cut]))
		cut--;
	return IsContinuation(text[cut]) ? at : cut;
}

size_t BoundaryAfter(const char* text, size_t length, size_t at)
{
	// The mirror of BoundaryBefore: it moves forward, so a split character is dropped from the
	// tail instead of leaving stray bytes at its start.
	size_t cut = at;
	while (cut < length && cut - at < 3 && IsContinuation(text[cut]))
		cut++;
	return cut < length && IsContinuation(text[cut]) ? at : cut;
}

} // namespace

void CenterTruncate(char* text, int width)
{
	int length = int(strlen(text));
	if (length <= width || width <= 3)
		return;
	// Width 4 would keep -1 leading bytes: it keeps none and shows only "…".
	// A character the head would split is left to the tail's bytes.
	size_t head = size_t(std::clamp(length / 2 - (length - width + 1) / 2 - 2, 0, width - 4));
	head = BoundaryBefore(text, head);
	// For 16 bytes at width 14, head is 8 - 1 - 2 = 5 and the tail starts at 16 - 5 = 11. With the
	// 3-byte ellipsis that makes 13 bytes, width - 1.
	size_t tailStart = size_t(length) - (size_t(width) - 4 - head);
	tailStart = BoundaryAfter(text, size_t(length), tailStart);
	size_t tail = size_t(length) - tailStart;
	memmove(text + head + 3, text + tailStart, tail);
	memcpy(text + head, kEllipsis, 3);
	text[head + 3 + tail] = '\0';
}

size_t TextPrefixLength(const char* text, size_t length, size_t maxBytes)
{
	return length <= maxBytes ? length : BoundaryBefore(text, maxBytes);
}

void CopyText(char* out, size_t size, const char* text)
{
	// Without this, size - 1 would wrap to a huge limit, and there is no room for a terminator
	// anyway.
	if (size == 0)
		return;
	size_t length = TextPrefixLength(text, strlen(text), size - 1);
	memmove(out, text, length);
	out[length] = '\0';
}

bool LeftJustify(char* text, int width, int size)
{
	if (width > size - 1 || width < 2)
		return false;
	size_t blanks = strspn(text, " ");
	size_t length = std::min(strlen(text + blanks), size_t(width));
	// Leading blanks are dropped before the width is applied, so they use up none of it: "  ab" at
	// width 3 keeps both letters.
	memmove(text, text + blanks, length);
	memset(text + length, ' ', size_t(width) - length);
	text[width] = '\0';
	return true;
}

bool RightJustify(char* text, int width, int size)
{
	if (width > size - 1 || width < 2)
		return false;
	// Leading blanks are turned into trailing ones, which the loop below then discounts: " ab" at
	// width 5 passes through "ab   " to "   ab".
	if (text[0] == ' ')
		LeftJustify(text, width, size);
	size_t length = std::min(strlen(text), size_t(width));
	while (length > 0 && text[length - 1] == ' ')
		length--;
	// The text must move before the blanks are written, or they would overwrite it.
	memmove(text + width - length, text, length);
	memset(text, ' ', size_t(width) - length);
	text[width] = '\0';
	return true;
}

void Strip(char* text, char c)
{
	char* out = text;
	// `out` never gets ahead of `in`, so the text can be rewritten in place.
	for (const char* in = text; *in != '\0'; in++) {
		if (*in != c)
			*out++ = *in;
	}
	*out = '\0';
}

long AlphaToLong(const char* text)
{
	const char* start = text + strspn(text, " \t\n\r\f\v");
	if (*start == '\0')
		return 0;
	char* end;
	errno = 0;
	long number = strtol(start, &end, 10);
	// One digit is enough to count as a number: "12ab" gives 12 and the rest is ignored.
	if (end != start)
		return number;

	const uint8* p = reinterpret_cast<const uint8*>(text);
	if (*p == '\'')
		p++;
	uint32 code = 0;
	// Stops at the fourth character, the terminator or the first non-ASCII byte, leaving the lower
	// bytes zero: "AB" gives 0x41420000.
	for (int i = 0; i < 4 && p[i] != '\0' && p[i] < 0x80; i++)
		code |= uint32(p[i]) << (24 - 8 * i);
	return long(int32(code));
}

void Long2Str(long code, char* out)
{
	long parts[4];
	long rest = code;
	const long divisors[4] = {1L << 24, 1L << 16, 1L << 8, 1};
	bool printable = false;
	for (int i = 0; i < 4; i++) {
		// Peels off the bytes from the top by division, each remainder feeding the next step. A
		// negative code yields no positive part, so it ends as an empty text.
		parts[i] = rest / divisors[i];
		rest -= parts[i] * divisors[i];
		printable = printable || parts[i] > '0';
	}
	if (!printable) {
		out[0] = '\0';
		return;
	}
	for (int i = 0; i < 4; i++)
		out[i] = char(parts[i]);
	out[4] = '\0';
}

void TypeString(uint32 code, char* out)
{
	struct Name
	{
		uint32 code;
		const char* name;
	};
	static const Name kNames[] = {
	    {'ANYT', "B_ANY_TYPE"},
	    {'BMCG', "B_MEDIA_PARAMETER_GROUP_TYPE"},
	    {'BMCT', "B_MEDIA_PARAMETER_TYPE"},
	    {'BMCW', "B_MEDIA_PARAMETER_WEB_TYPE"},
	    {'BOOL', "B_BOOL_TYPE"},
	    {'BPNT', "B_POINT_TYPE"},
	    {'BYTE', "B_INT8_TYPE"},
	    {'CHAR', "B_CHAR_TYPE"},
	    {'CLRB', "B_COLOR_8_BIT_TYPE"},
	    {'CSTR', "B_STRING_TYPE"},
	    {'DBLE', "B_DOUBLE_TYPE"},
	    {'FLOT', "B_FLOAT_TYPE"},
	    {'GRYB', "B_GRAYSCALE_8_BIT_TYPE"},
	    {'LLNG', "B_INT64_TYPE"},
	    {'LONG', "B_INT32_TYPE"},
	    {'MIME', "B_MIME_TYPE"},
	    {'MNOB', "B_MONOCHROME_1_BIT_TYPE"},
	    {'MSGG', "B_MESSAGE_TYPE"},
	    {'MSNG', "B_MESSENGER_TYPE"},
	    {'OFFT', "B_OFF_T_TYPE"},
	    {'OPTR', "B_OBJECT_TYPE"},
	    {'PATN', "B_PATTERN_TYPE"},
	    {'PNTR', "B_POINTER_TYPE"},
	    {'RAWT', "B_RAW_TYPE"},
	    {'RECT', "B_RECT_TYPE"},
	    {'RGBB', "B_RGB_32_BIT_TYPE"},
	    {'RGBC', "B_RGB_COLOR_TYPE"},
	    {'RREF', "B_REF_TYPE"},
	    {'SHRT', "B_INT16_TYPE"},
	    {'SIZT', "B_SIZE_T_TYPE"},
	    {'SSZT', "B_SSIZE_T_TYPE"},
	    {'TEXT', "B_ASCII_TYPE"},
	    {'TIME', "B_TIME_TYPE"},
	    {'UBYT', "B_UINT8_TYPE"},
	    {'ULLG', "B_UINT64_TYPE"},
	    {'ULNG', "B_UINT32_TYPE"},
	    {'USHT', "B_UINT16_TYPE"},
	};
	// A linear search, so the table's order does not matter. A new name must fit the caller's 32
	// bytes with its terminator; the longest here takes 29.
	for (const Name& entry : kNames) {
		if (entry.code == code) {
			strcpy(out, entry.name);
			return;
		}
	}
	Long2Str(long(code), out);
}

int DecTabWidth(const char* text)
{
	return int(strcspn(text, "."));
}
