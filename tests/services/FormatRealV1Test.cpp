// FormatReal without the range test, as the plot programs carry it.
#include "services/Formatting.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(FormatRealV1, NoRangeTest)
{
	// The longest fixed text has 21 digits, a point and 9 decimals, exactly 31 bytes; 1e21 has 22
	// digits and would need 32, so it gives the range text and false. With thousands 1e20 takes 21
	// digits, 6 commas and 3 more bytes, 30 in all, while 1e21 would take 32. Without the range
	// test a tiny value such as 5e-10 simply shows as 0.000.
	const struct
	{
		float value;
		ERealFormat format;
		int precision;
		const char* text;
		bool result;
	} cases[] = {
	    // Above 1e9 the significant digits take an exponent.
	    {2e9f, eFormatSignificant, 3, "2.00E+09", true},
	    {-2e9f, eFormatSigTrimmed, 3, "-2E+09", true},
	    {1.5e10f, eFormatSigTrimmed, 3, "1.5E+10", true},
	    {1.5e10f, eFormatSignificant, 3, "1.50E+10", true},
	    {4.2e10f, eFormatSigTrimmed, 0, "4E+10", true},
	    {1.23456e10f, eFormatSigTrimmed, 4, "1.235E+10", true},
	    {3.4028235e38f, eFormatSigTrimmed, 9, "3.40282347E+38", true},
	    {1e9f, eFormatSigTrimmed, 3, "1000000000", true},
	    {5e-10f, eFormatSignificant, 3, "0.000", true},
	    {2e9f, eFormatGeneral, 3, "2E+09", true},
	    {2e9f, eFormatFixed, 0, "2000000000", true},
	    {1234.5f, eFormatSigTrimmed, 3, "1230", true},
	    // Formats 1 and 5 give the range text once their text would pass 31 bytes.
	    {1e20f, eFormatFixed, 9, "100000002004087734272.000000000", true},
	    {1e21f, eFormatFixed, 9, ">Range", false},
	    {3.4e38f, eFormatFixed, 0, ">Range", false},
	    {1e20f, eFormatThousands, 2, "100,000,002,004,087,734,272.00", true},
	    {1e21f, eFormatThousands, 2, ">Range", false},
	    {-3.4e38f, eFormatThousands, 9, ">Range", false},
	};
	for (const auto& c : cases) {
		char out[kMaxRealText + 1];
		bool result = FormatReal(c.value, c.format, c.precision, out);
		EXPECT_STREQ(out, c.text) << c.value << " format " << c.format;
		EXPECT_EQ(result, c.result) << c.value << " format " << c.format;
	}
}

TEST(FormatRealV1, EveryFloatFitsTheBuffer)
{
	for (float value : {3.4028235e38f, -3.4028235e38f, 1e-38f, 1.5e21f, -9.99e20f}) {
		for (int format = 0; format <= 5; format++) {
			// Larger than the limit, so that a text somewhat too long is reported by the check
			// below and does not overrun the array. Precision 9 asks for the most digits.
			char out[64];
			FormatReal(value, ERealFormat(format), 9, out);
			EXPECT_LE(strlen(out), size_t(kMaxRealText)) << value << " format " << format;
		}
	}
}

} // namespace
