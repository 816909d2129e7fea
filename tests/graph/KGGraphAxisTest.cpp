// The axis model: validation and its repairs, the transforms on every scale, and
// the archive.
#include "graph/KGGraphAxis.h"

#include <gtest/gtest.h>

namespace {

TEST(KGGraphAxisTest, Defaults)
{
	KGGraphAxis axis;
	EXPECT_EQ(axis.Min(), 0);
	EXPECT_EQ(axis.Max(), 100);
	EXPECT_EQ(axis.Interval(), 10);
	EXPECT_EQ(axis.LogBase(), 10);
	EXPECT_EQ(axis.Divisions(), 2);
	EXPECT_EQ(axis.NumberPrecision(), 3);
	EXPECT_EQ(axis.Scale(), eLinearScale);
	EXPECT_EQ(axis.NumberFormat(), eFormatSigTrimmed);
	EXPECT_EQ(axis.TestValues(), eAxisOK);
}

TEST(KGGraphAxisTest, SpanIsOrderedAndAnEmptyOneWidened)
{
	KGGraphAxis axis;
	// A reversed span is swapped without an error, whereas an empty one is repaired and reported.
	EXPECT_EQ(axis.SetSpan(9, 3), eAxisOK);
	EXPECT_EQ(axis.Min(), 3);
	EXPECT_EQ(axis.Max(), 9);

	EXPECT_EQ(axis.SetSpan(5, 5), eAxisSpanEmpty);
	EXPECT_EQ(axis.Min(), 5);
	EXPECT_EQ(axis.Max(), 6);

	// Where adding 1 is lost to rounding the span still opens, and wide
	// enough that a twentieth of it (the next validation's interval) moves a
	// float.
	EXPECT_EQ(axis.SetSpan(1e9f, 1e9f), eAxisSpanEmpty);
	EXPECT_GT(axis.Max(), axis.Min());
	// The default interval of 10 is too small here: floats near 1e9 are 64 apart, so adding 10 to
	// the minimum would give the minimum again and stepping along the axis would never advance.
	EXPECT_EQ(axis.TestValues(), eAxisBadInterval);
	EXPECT_GT(axis.Min() + axis.Interval(), axis.Min());
}

// result is what SetInterval returns, and stored is what the axis holds afterwards, which differs
// from the request when it was repaired.
struct IntervalCase
{
	float interval;
	EAxisError result;
	float stored;
};

TEST(KGGraphAxisTest, IntervalIsPositiveAndAtMostTwentyPerSpan)
{
	// The default span is 100, and 100 / 20 makes 5 the smallest interval. Zero, negative and
	// smaller values are reported and replaced by 5; there is no upper limit, so 200 is kept
	// although it exceeds the span.
	const IntervalCase cases[] = {
	    {0, eAxisBadInterval, 5}, {-10, eAxisBadInterval, 5}, {4, eAxisBadInterval, 5},
	    {5, eAxisOK, 5},          {50, eAxisOK, 50},          {200, eAxisOK, 200},
	};
	for (const IntervalCase& c : cases) {
		KGGraphAxis axis;
		EXPECT_EQ(axis.SetInterval(c.interval), c.result) << c.interval;
		EXPECT_EQ(axis.Interval(), c.stored) << c.interval;
	}
}

TEST(KGGraphAxisTest, MinorDivisionsOneToNine)
{
	KGGraphAxis axis;
	// Unlike a bad interval, a bad number of divisions is not replaced by the nearest valid one:
	// the old value stays.
	EXPECT_EQ(axis.SetMinorDivisions(0), eAxisBadInterval);
	EXPECT_EQ(axis.SetMinorDivisions(10), eAxisBadInterval);
	EXPECT_EQ(axis.Divisions(), 2);
	EXPECT_EQ(axis.SetMinorDivisions(9), eAxisOK);
	EXPECT_EQ(axis.Divisions(), 9);
}

TEST(KGGraphAxisTest, LogScaleNeedsAPositiveMinimum)
{
	// Step 1 repairs the minimum and stops: base and divisions wait.
	KGGraphAxis axis;
	// Raising the minimum to 1 would put it above the maximum of 0.5, so the maximum has to move
	// as well, to 2. In the next case the maximum of 50 is already above 1 and stays.
	axis.SetSpan(0, 0.5f);
	EXPECT_EQ(axis.SetScale(eLog2Scale), eAxisLogMin);
	EXPECT_EQ(axis.Min(), 1);
	EXPECT_EQ(axis.Max(), 2);
	EXPECT_EQ(axis.LogBase(), 10);
	EXPECT_EQ(axis.Divisions(), 2);

	KGGraphAxis wide;
	wide.SetSpan(0, 50);
	EXPECT_EQ(wide.SetScale(eLog2Scale), eAxisLogMin);
	EXPECT_EQ(wide.Min(), 1);
	EXPECT_EQ(wide.Max(), 50);

	KGGraphAxis byTen;
	EXPECT_EQ(byTen.SetScale(eLog10Scale), eAxisLogMin);
	EXPECT_EQ(byTen.Min(), 1);
	EXPECT_EQ(byTen.Max(), 100);
	// The second call finds a valid minimum and gets through to the base and the divisions, so a
	// caller that receives eAxisLogMin has to validate again to complete the change.
	EXPECT_EQ(byTen.SetScale(eLog10Scale), eAxisOK);
	EXPECT_EQ(byTen.LogBase(), 10);
	EXPECT_EQ(byTen.Divisions(), 9);

	EXPECT_EQ(byTen.SetScale(eLog2Scale), eAxisOK);
	EXPECT_EQ(byTen.LogBase(), 2);
	EXPECT_EQ(byTen.Divisions(), 2);
}

TEST(KGGraphAxisTest, UnknownScaleChangesNothing)
{
	KGGraphAxis axis;
	EXPECT_EQ(axis.SetScale(EAxisScale(3)), eAxisBadScale);
	EXPECT_EQ(axis.SetScale(EAxisScale(-1)), eAxisBadScale);
	EXPECT_EQ(axis.Scale(), eLinearScale);
	EXPECT_EQ(axis.Min(), 0);
	EXPECT_EQ(axis.Max(), 100);
}

// toError is the expected MathError. A logarithm of zero or less returns 1.0e-10, which looks like
// an ordinary result, so the flag is what tells a failure apart.
struct XformCase
{
	EAxisScale scale;
	float value;
	float to;
	bool toError;
};

TEST(KGGraphAxisTest, XformToOnEveryScale)
{
	const XformCase cases[] = {
	    {eLinearScale, 100, 100, false},
	    {eLinearScale, -5, -5, false},
	    {eLinearScale, 0, 0, false},
	    {eLog10Scale, 100, 2, false},
	    {eLog10Scale, 1, 0, false},
	    {eLog10Scale, 0, 1.0e-10f, true},
	    {eLog10Scale, -1, 1.0e-10f, true},
	    {eLog2Scale, 8, 3, false},
	    {eLog2Scale, 0.5f, -1, false},
	    {eLog2Scale, 0, 1.0e-10f, true},
	    // Any other stored scale is linear.
	    {EAxisScale(7), -5, -5, false},
	};
	for (const XformCase& c : cases) {
		BMessage archive;
		KGGraphAxis axis;
		// A positive span lets the logarithmic scales pass validation without a repair.
		axis.SetSpan(1, 1000);
		axis.Archive(&archive);
		// SetScale refuses a value such as 7, so the scale is planted in the archive instead;
		// SetValues takes it over as it is, which the assertion below confirms first.
		archive.ReplaceInt16("scalety", int16(c.scale));
		axis.SetValues(&archive);
		ASSERT_EQ(axis.Scale(), c.scale);
		EXPECT_FLOAT_EQ(axis.XformTo(c.value), c.to) << "scale " << c.scale << " value " << c.value;
		EXPECT_EQ(axis.MathError(), c.toError) << "scale " << c.scale << " value " << c.value;
	}
}

TEST(KGGraphAxisTest, XformFromOnEveryScale)
{
	KGGraphAxis linear;
	EXPECT_EQ(linear.XformFrom(-3.5f), -3.5f);
	EXPECT_FALSE(linear.MathError());
	EXPECT_EQ(linear.XformFrom(1e30f), 1e30f);
	EXPECT_FALSE(linear.MathError());

	KGGraphAxis ten;
	ten.SetSpan(1, 1000);
	ten.SetScale(eLog10Scale);
	EXPECT_FLOAT_EQ(ten.XformFrom(2), 100);
	EXPECT_FALSE(ten.MathError());
	EXPECT_FLOAT_EQ(ten.XformFrom(ten.XformTo(37)), 37);
	// The overflow guard is ln of the largest float whatever the base.
	EXPECT_EQ(ten.XformFrom(88.8f), 3.4028234663852886e38f);
	EXPECT_TRUE(ten.MathError());
	EXPECT_FLOAT_EQ(ten.XformFrom(-1), 0.1f);
	EXPECT_FALSE(ten.MathError());

	KGGraphAxis two;
	two.SetSpan(1, 64);
	two.SetScale(eLog2Scale);
	EXPECT_FLOAT_EQ(two.XformFrom(6), 64);
}

TEST(KGGraphAxisTest, CopyStartsWithoutAMathError)
{
	KGGraphAxis axis;
	axis.SetSpan(1, 1000);
	axis.SetScale(eLog10Scale);
	// The result is ignored; the call is there to set the flag that the copy must not inherit.
	axis.XformTo(-1);
	ASSERT_TRUE(axis.MathError());
	KGGraphAxis copy(axis);
	EXPECT_FALSE(copy.MathError());
	EXPECT_EQ(copy.Scale(), eLog10Scale);
	EXPECT_EQ(copy.Min(), 1);
	EXPECT_EQ(copy.Max(), 1000);
}

TEST(KGGraphAxisTest, ArchiveRoundTripsThroughFlattening)
{
	KGGraphAxis axis;
	axis.SetSpan(2, 2000);
	axis.SetScale(eLog10Scale);
	axis.SetLabelFormat(eFormatExponent, 5);
	BMessage archive('KGaw');
	ASSERT_EQ(axis.Archive(&archive), B_OK);
	EXPECT_EQ(archive.what, uint32('KGaw'));

	// Flattening to bytes and back shows that the archive survives being stored or sent, not just
	// being passed on in memory.
	std::vector<char> bytes(archive.FlattenedSize());
	ASSERT_EQ(archive.Flatten(bytes.data(), bytes.size()), B_OK);
	BMessage back;
	ASSERT_EQ(back.Unflatten(bytes.data(), bytes.size()), B_OK);

	KGGraphAxis rebuilt;
	EXPECT_EQ(rebuilt.SetValues(&back), eAxisOK);
	EXPECT_EQ(rebuilt.Min(), 2);
	EXPECT_EQ(rebuilt.Max(), 2000);
	// Compared with the original axis and not with a number, because validation may have replaced
	// the default of 10: a twentieth of the span from 2 to 2000 is 99.9.
	EXPECT_EQ(rebuilt.Interval(), axis.Interval());
	EXPECT_EQ(rebuilt.LogBase(), 10);
	EXPECT_EQ(rebuilt.Divisions(), 9);
	EXPECT_EQ(rebuilt.NumberPrecision(), 5);
	EXPECT_EQ(rebuilt.Scale(), eLog10Scale);
	EXPECT_EQ(rebuilt.NumberFormat(), eFormatExponent);

	const char* names[] = {"class",   "maxval",  "minval",  "intrval", "logbase",
	                       "numdivs", "numprec", "scalety", "numfmt"};
	const type_code types[] = {B_STRING_TYPE, B_FLOAT_TYPE, B_FLOAT_TYPE,
	                           B_FLOAT_TYPE,  B_FLOAT_TYPE, B_INT16_TYPE,
	                           B_INT16_TYPE,  B_INT16_TYPE, B_INT16_TYPE};
	// Fields are fetched by index, so their order is pinned along with their names and types, and
	// reordering the calls in Archive fails here.
	for (int32 i = 0; i < 9; i++) {
		const char* name;
		type_code type;
		ASSERT_EQ(archive.GetInfo(B_ANY_TYPE, i, &name, &type), B_OK);
		EXPECT_STREQ(name, names[i]);
		EXPECT_EQ(type, types[i]) << names[i];
	}
}

TEST(KGGraphAxisTest, SetValuesKeepsWhatIsMissingAndRefusesOtherClasses)
{
	KGGraphAxis axis;
	axis.SetSpan(10, 20);
	axis.SetInterval(2);

	// Only the maximum is given, so the minimum of 10 and the interval of 2 must survive.
	BMessage partial;
	partial.AddString("class", "KGGraphAxis");
	partial.AddFloat("maxval", 30);
	EXPECT_EQ(axis.SetValues(&partial), eAxisOK);
	EXPECT_EQ(axis.Min(), 10);
	EXPECT_EQ(axis.Max(), 30);
	EXPECT_EQ(axis.Interval(), 2);

	BMessage other;
	// The class name differs in one letter and must be refused, as must a message without a class
	// and a null pointer. The maximum of 30 shows that none of them was applied in part.
	other.AddString("class", "KGGraphAxes");
	other.AddFloat("maxval", 99);
	BMessage none;
	none.AddFloat("maxval", 99);
	EXPECT_EQ(axis.SetValues(&other), eAxisBadScale);
	EXPECT_EQ(axis.SetValues(&none), eAxisBadScale);
	EXPECT_EQ(axis.SetValues(nullptr), eAxisBadScale);
	EXPECT_EQ(axis.Max(), 30);

	// A wrongly typed field is as good as missing.
	BMessage wrongType;
	wrongType.AddString("class", "KGGraphAxis");
	wrongType.AddInt32("minval", 12);
	EXPECT_EQ(axis.SetValues(&wrongType), eAxisOK);
	EXPECT_EQ(axis.Min(), 10);
}

TEST(KGGraphAxisTest, BaseFunctionHasNothingToDraw)
{
	// The flag starts clear, and each call then returns 0 with the flag set, so a caller can tell
	// this 0 from a real value.
	KMFunctBase base;
	EXPECT_FALSE(base.MathError());
	EXPECT_EQ(base.CalcYFromX(3), 0);
	EXPECT_TRUE(base.MathError());
	EXPECT_EQ(base.XformTo(3), 0);
	EXPECT_TRUE(base.MathError());
	EXPECT_EQ(base.XformFrom(3), 0);
	EXPECT_TRUE(base.MathError());
}

} // namespace
