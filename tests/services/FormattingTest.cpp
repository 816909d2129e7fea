// FormatReal (the form with the range test) and the text helpers.
#include "services/Formatting.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/support/MessageDump.h"

namespace {

// One call of FormatReal with the text and the return value expected of it. Values out of range
// still give a text, with false beside it.
struct RealCase
{
	float value;
	ERealFormat format;
	int precision;
	const char* text;
	bool result;
};

// Returns the text and, if asked, the result. The buffer starts with a known word, so a caller can
// tell that FormatReal wrote nothing.
std::string Format(float value, ERealFormat format, int precision, bool* result = nullptr)
{
	char out[kMaxRealText + 1] = "untouched";
	bool ok = FormatReal(value, format, precision, out);
	if (result != nullptr)
		*result = ok;
	return out;
}

TEST(FormatReal, WorkedExamples)
{
	// Precision counts significant digits in the two significant formats: 1234.5 at 3 gives 1230,
	// the dropped digit becoming a zero. The places are settled after rounding, so 9.9996 gives
	// 10.0 and not 10.00. The trimmed form then drops zeros after the point, but not those of
	// 1230.
	const RealCase cases[] = {
	    {1234.5f, eFormatSignificant, 3, "1230", true},
	    {1234.5f, eFormatSigTrimmed, 3, "1230", true},
	    {0.012345f, eFormatSignificant, 3, "0.0123", true},
	    {0.012345f, eFormatSigTrimmed, 3, "0.0123", true},
	    {1.5f, eFormatSignificant, 3, "1.50", true},
	    {1.5f, eFormatSigTrimmed, 3, "1.5", true},
	    {-2, eFormatSignificant, 3, "-2.00", true},
	    {-2, eFormatSigTrimmed, 3, "-2", true},
	    {0, eFormatSignificant, 3, "0.000", true},
	    {0, eFormatSigTrimmed, 3, "0", true},
	    {9.9996f, eFormatSignificant, 3, "10.0", true},
	    {9.9996f, eFormatSigTrimmed, 3, "10", true},
	    {20, eFormatSignificant, 3, "20.0", true},
	    {20, eFormatSigTrimmed, 3, "20", true},
	    {1e-5f, eFormatSignificant, 3, "0.0000100", true},
	    {1e-5f, eFormatSigTrimmed, 3, "0.00001", true},
	    {100, eFormatSignificant, 5, "100.00", true},
	    {100, eFormatSigTrimmed, 5, "100", true},
	    // The float nearest 1234567.891 is 1234567.875, which rounds to .88.
	    {1234567.891f, eFormatThousands, 2, "1,234,567.88", true},
	    {-1234.5f, eFormatThousands, 2, "-1,234.50", true},
	    {999.5f, eFormatThousands, 1, "999.5", true},
	    {1000, eFormatThousands, 0, "1,000", true},
	    {0, eFormatGeneral, 4, "0", true},
	    {1234.5f, eFormatGeneral, 3, "1.23E+03", true},
	    {2.5f, eFormatFixed, 2, "2.50", true},
	    {2.5f, eFormatExponent, 1, "2.5E+00", true},
	    {0, eFormatSignificant, 0, "0", true},
	    {1234.5f, eFormatSignificant, 0, "1000", true},
	    {2e9f, eFormatGeneral, 3, "> Range", false},
	    {-2e9f, eFormatThousands, 3, "> Range", false},
	    {5e-10f, eFormatSignificant, 3, "< Range", false},
	    {-5e-10f, eFormatFixed, 3, "< Range", false},
	};
	for (const RealCase& c : cases) {
		bool result;
		EXPECT_EQ(Format(c.value, c.format, c.precision, &result), c.text)
		    << c.value << " format " << c.format << " precision " << c.precision;
		EXPECT_EQ(result, c.result) << c.value << " format " << c.format;
	}
}

TEST(FormatReal, PrecisionAboveNineIsNine)
{
	for (ERealFormat format : {eFormatGeneral, eFormatFixed, eFormatExponent, eFormatSignificant,
	                           eFormatSigTrimmed, eFormatThousands}) {
		// Compares two calls instead of a fixed text, so it holds for all six formats without
		// spelling out their digits.
		EXPECT_EQ(Format(3.14159f, format, 12), Format(3.14159f, format, 9)) << format;
	}
}

TEST(FormatReal, UnknownFormatWritesNothing)
{
	// Starts as true, so the false expected below must have come from the call.
	bool result = true;
	EXPECT_EQ(Format(1, ERealFormat(6), 3, &result), "untouched");
	EXPECT_FALSE(result);
}

// Every value that passes the range test fits 31 bytes in every format.
TEST(FormatReal, LongestTextsFit)
{
	// Values just inside both ends of the range test, with either sign, where the texts get
	// longest.
	for (float value : {999999999.0f, -999999999.0f, 1.0001e-9f, -1.0001e-9f, 123456789.0f}) {
		for (int format = 0; format <= 5; format++) {
			char out[64];
			// Filled with a letter so that no leftover zero byte can pass for the terminator.
			memset(out, 'x', sizeof(out));
			FormatReal(value, ERealFormat(format), 9, out);
			EXPECT_LE(strlen(out), size_t(kMaxRealText)) << value << " format " << format;
		}
	}
}

// A text, the width it is cut to and what should remain.
struct TruncateCase
{
	const char* text;
	// In bytes with the terminator counted, so a shortened text has at most width - 1. For 14 that
	// is 13: five letters, the three bytes of the ellipsis and five letters. A text exactly as
	// long as the width is left alone, and so is any text at width 3, where the ellipsis would not
	// fit.
	int width;
	const char* result;
};

TEST(CenterTruncate, WorkedExamples)
{
	const TruncateCase cases[] = {
	    {"ABCDEFGHIJKLMNOP", 14, "ABCDE\xE2\x80\xA6LMNOP"},
	    {"ABCDEFGHIJKLMNOPQ", 14, "ABCD\xE2\x80\xA6LMNOPQ"},
	    {"ABCDEFGHIJKLMNOP", 15, "ABCDE\xE2\x80\xA6KLMNOP"},
	    {"1234567.8901", 11,
	     "123\xE2\x80\xA6"
	     "8901"},
	    {"12345678901", 11, "12345678901"},
	    {"ABCDEFGHIJKLMN", 14, "ABCDEFGHIJKLMN"},
	    {"ABCDEFGH", 3, "ABCDEFGH"},
	    {"ABCDEFGH", 4, "\xE2\x80\xA6"},
	    {"", 5, ""},
	};
	for (const TruncateCase& c : cases) {
		char text[64];
		strcpy(text, c.text);
		CenterTruncate(text, c.width);
		EXPECT_STREQ(text, c.result) << c.text << " width " << c.width;
		EXPECT_LT(strlen(text), size_t(std::max(c.width, int(strlen(c.text)) + 1)));
	}
}

// Names of two-, three- and four-byte characters ("é", "€", "😀"), with ASCII
// before them so that every cut falls at every offset inside a character:
// each shortening keeps whole characters and stays within its bytes.
TEST(CenterTruncate, NeverSplitsACharacter)
{
	// The first text may keep 13 bytes but gets 12: "Temp", the ellipsis and " midi". One more
	// byte on either side would be half of a two-byte character.
	const TruncateCase cases[] = {
	    {"Temp\xC3\xA9rature \xC3\xA0 midi", 14, "Temp\xE2\x80\xA6 midi"},
	    {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 14,
	     "\xE2\x82\xAC\xE2\x80\xA6\xE2\x82\xAC\xE2\x82\xAC"},
	};
	for (const TruncateCase& c : cases) {
		char text[64];
		strcpy(text, c.text);
		CenterTruncate(text, c.width);
		EXPECT_STREQ(text, c.result) << c.text << " width " << c.width;
	}
	for (const char* character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
		// Up to three letters in front shift the characters against the cut, enough to reach each
		// offset within a character of four bytes.
		for (size_t lead = 0; lead < 4; lead++) {
			std::string name(lead, 'a');
			while (name.size() < 40)
				name += character;
			// The names have at least 40 bytes and the widths end at 33, so each pass has to
			// shorten. Width 4 is the least that holds the ellipsis and its terminator.
			for (int width = 4; width < 34; width++) {
				std::string text = name;
				CenterTruncate(text.data(), width);
				// The call shortens the bytes in place and the string does not notice, so its size
				// is set from the new terminator.
				text.resize(strlen(text.c_str()));
				EXPECT_TRUE(IsValidUtf8(text.data(), text.size())) << name << " width " << width;
				EXPECT_LE(text.size(), size_t(width - 1)) << name << " width " << width;
				// Room for the largest width of the loop, 33.
				char copy[34];
				CopyText(copy, size_t(width), name.c_str());
				EXPECT_TRUE(IsValidUtf8(copy, strlen(copy))) << name << " size " << width;
				// What was kept plus one more character would exceed width - 1, so CopyText must
				// not stop a whole character early.
				EXPECT_GT(strlen(copy) + strlen(character), size_t(width - 1))
				    << "no more cut than needed";
			}
		}
	}
}

// One call of either function: right picks RightJustify, and done is the return value expected.
struct JustifyCase
{
	bool right;
	const char* text;
	int width;
	// The size of the buffer as told to the function. The width must stay below it to leave room
	// for the terminator: width 10 in size 10 returns false and leaves the text as it was.
	int size;
	const char* result;
	bool done;
};

TEST(Justify, Cases)
{
	// Blanks around the text are dropped before it is padded or cut, so "  AB  " right-justified
	// to 5 is three blanks and AB. A text too long loses its end on both sides' functions: ABCDEFG
	// becomes ABCDE.
	const JustifyCase cases[] = {
	    {false, "   ABCDEFG", 5, 10, "ABCDE", true}, {false, "AB", 5, 10, "AB   ", true},
	    {false, "AB", 10, 10, "AB", false},          {false, "AB", 1, 10, "AB", false},
	    {true, "AB", 5, 10, "   AB", true},          {true, "  AB  ", 5, 10, "   AB", true},
	    {true, "ABCDEFG", 5, 10, "ABCDE", true},     {true, "AB", 9, 9, "AB", false},
	};
	for (const JustifyCase& c : cases) {
		char text[32];
		strcpy(text, c.text);
		bool done =
		    c.right ? RightJustify(text, c.width, c.size) : LeftJustify(text, c.width, c.size);
		EXPECT_EQ(done, c.done) << c.text;
		EXPECT_STREQ(text, c.result) << (c.right ? "right " : "left ") << '"' << c.text << '"';
	}
}

TEST(Strip, RemovesEveryOccurrence)
{
	char text[] = "1,234,567";
	Strip(text, ',');
	EXPECT_STREQ(text, "1234567");
}

TEST(Codes, AlphaToLongAndLong2Str)
{
	// Text that is no number is read as a code of four characters, the first in the highest byte.
	// A leading quote is passed over, characters after the fourth are ignored, and a short code is
	// filled with zero bytes. A byte outside ASCII ends the code, so AB before an accented letter
	// gives AB and two zeros.
	const struct
	{
		const char* text;
		long value;
	} numbers[] = {
	    {"42", 42},       {" -7", -7}, {"'FLOT", 'FLOT'}, {"FLOTX", 'FLOT'},
	    {"FL", 'FL\0\0'}, {"", 0},     {"   ", 0},        {"AB\xC3\xA9", 'AB\0\0'},
	};
	for (const auto& c : numbers)
		EXPECT_EQ(AlphaToLong(c.text), c.value) << '"' << c.text << '"';

	char out[8];
	Long2Str('FLOT', out);
	EXPECT_STREQ(out, "FLOT");
	// Four zero digits stand for no code and give an empty text, while 0001 keeps its leading
	// zeros.
	Long2Str('0000', out);
	EXPECT_STREQ(out, "");
	Long2Str('0001', out);
	EXPECT_STREQ(out, "0001");
}

TEST(Codes, TypeString)
{
	char out[32];
	TypeString('FLOT', out);
	EXPECT_STREQ(out, "B_FLOAT_TYPE");
	TypeString('MSNG', out);
	EXPECT_STREQ(out, "B_MESSENGER_TYPE");
	// A code without a type constant of its own comes back as its four characters.
	TypeString('QVda', out);
	EXPECT_STREQ(out, "QVda");
}

TEST(DecTabWidth, CountsTheIntegerPart)
{
	// Counts the characters before the point, the sign among them: -12 is 3 wide. Without a point
	// the whole text counts.
	EXPECT_EQ(DecTabWidth("1234.56"), 4);
	EXPECT_EQ(DecTabWidth("-12"), 3);
	EXPECT_EQ(DecTabWidth(".5"), 0);
	EXPECT_EQ(DecTabWidth(""), 0);
}

} // namespace
