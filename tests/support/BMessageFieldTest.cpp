// Every field type through the same checks: add, find by index, the
// value-returning forms, a missing name, a bad index and the wrong type.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/support/BMessage.h"

namespace {

// Puts BMessage's typed calls behind one set of static functions, so that a single test body can
// add, find, replace and flatten items of each listed type. A macro writes these functions for the
// types whose calls differ only in name, while strings, nested messages and raw bytes get wrappers
// with their own equality. The plain tests at the end cover rules that one or two types are enough
// to show: lookups without a status, names, removal and refs.
template <typename T> struct FieldType;

// Name is pasted onto Add, Find and Replace, so Int8 leads to AddInt8, FindInt8 and ReplaceInt8.
// The values a and b have to differ, or the typed test could not tell item 0 from item 1 nor see
// that a replacement took effect.
#define QV_FIELD_TYPE(Name, T, code, a, b)                                                         \
	template <> struct FieldType<T>                                                                \
	{                                                                                              \
		static constexpr type_code kType = code;                                                   \
		static T First() { return a; }                                                             \
		static T Second() { return b; }                                                            \
		static status_t Add(BMessage& m, const char* n, T v) { return m.Add##Name(n, v); }         \
		static status_t Find(const BMessage& m, const char* n, int32 i, T* v)                      \
		{                                                                                          \
			return m.Find##Name(n, i, v);                                                          \
		}                                                                                          \
		static status_t Replace(BMessage& m, const char* n, int32 i, T v)                          \
		{                                                                                          \
			return m.Replace##Name(n, i, v);                                                       \
		}                                                                                          \
	};

// Each integer pair has a negative value, which would show a lost sign, and 1700000000000001 needs
// more than 32 bits, which would show a narrowing.
QV_FIELD_TYPE(Int8, int8, B_INT8_TYPE, int8(-128), int8(127))
QV_FIELD_TYPE(Int16, int16, B_INT16_TYPE, int16(-12345), int16(32767))
QV_FIELD_TYPE(Int32, int32, B_INT32_TYPE, int32(-7), int32(0x7fffffff))
QV_FIELD_TYPE(Int64, int64, B_INT64_TYPE, int64(1700000000000001LL), int64(-1))
QV_FIELD_TYPE(Bool, bool, B_BOOL_TYPE, true, false)
QV_FIELD_TYPE(Float, float, B_FLOAT_TYPE, 1.0999998f, -0.0f)
QV_FIELD_TYPE(Double, double, B_DOUBLE_TYPE, 1e300, -2.5)
QV_FIELD_TYPE(Point, BPoint, B_POINT_TYPE, BPoint(1.5f, -2), BPoint(40, 120))
QV_FIELD_TYPE(Rect, BRect, B_RECT_TYPE, BRect(40, 80, 100, 120), BRect(0, 0, 9, 9))
#undef QV_FIELD_TYPE

// Strings and messages are variable-size and find into other types; wrap them.
struct Text
{
	// Holds the characters themselves, because FindString hands back a pointer and comparing
	// pointers would compare addresses.
	std::string value;
	bool operator==(const Text& o) const { return value == o.value; }
};
template <> struct FieldType<Text>
{
	static constexpr type_code kType = B_STRING_TYPE;
	static Text First() { return {"Morley run 1"}; }
	// An empty string has to come back as an item found with B_OK, not as an absent one.
	static Text Second() { return {""}; }
	static status_t Add(BMessage& m, const char* n, const Text& v)
	{
		return m.AddString(n, v.value.c_str());
	}
	static status_t Find(const BMessage& m, const char* n, int32 i, Text* v)
	{
		const char* s;
		status_t status = m.FindString(n, i, &s);
		// s has no initial value, so it is read only after success. This also leaves the caller's
		// value alone on an error, which the typed test checks.
		if (status == B_OK)
			v->value = s;
		return status;
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Text& v)
	{
		return m.ReplaceString(n, i, v.value.c_str());
	}
};

struct Nested
{
	BMessage value;
	// Compares what, the first "n" and the number of fields, which is enough to tell the two
	// values below apart: one has 42 in "n", the other has no field and reads as 0.
	bool operator==(const Nested& o) const
	{
		return value.what == o.value.what && value.FindInt32("n", 0) == o.value.FindInt32("n", 0) &&
		       value.CountNames(B_ANY_TYPE) == o.value.CountNames(B_ANY_TYPE);
	}
};
template <> struct FieldType<Nested>
{
	static constexpr type_code kType = B_MESSAGE_TYPE;
	static Nested First()
	{
		Nested n{BMessage('QVrc')};
		n.value.AddInt32("n", 42);
		return n;
	}
	static Nested Second() { return Nested{BMessage('Mmrk')}; }
	static status_t Add(BMessage& m, const char* n, const Nested& v)
	{
		return m.AddMessage(n, &v.value);
	}
	static status_t Find(const BMessage& m, const char* n, int32 i, Nested* v)
	{
		return m.FindMessage(n, i, &v->value);
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Nested& v)
	{
		return m.ReplaceMessage(n, i, &v.value);
	}
};

struct Raw
{
	uint8 bytes[8];
	bool operator==(const Raw& o) const { return memcmp(bytes, o.bytes, 8) == 0; }
};
template <> struct FieldType<Raw>
{
	// The typed test takes B_ANY_TYPE as the sign to skip the comparison with GetInfo's type and
	// the FindInt8 check. Adding an int8 to the field must still be refused.
	static constexpr type_code kType = B_ANY_TYPE;
	static Raw First() { return Raw{{1, 2, 3, 4, 5, 6, 7, 8}}; }
	static Raw Second() { return Raw{{0xff, 0, 0xff, 0, 0, 0, 0, 9}}; }
	static status_t Add(BMessage& m, const char* n, const Raw& v)
	{
		return m.AddData(n, B_ANY_TYPE, v.bytes, sizeof(v.bytes));
	}
	static status_t Find(const BMessage& m, const char* n, int32 i, Raw* v)
	{
		const void* data;
		ssize_t size;
		status_t status = m.FindData(n, B_ANY_TYPE, i, &data, &size);
		if (status == B_OK) {
			// The copy takes eight bytes whatever was found, so an item of another length is
			// turned away first; a shorter one would be read past its end.
			if (size != sizeof(v->bytes))
				return B_BAD_DATA;
			memcpy(v->bytes, data, sizeof(v->bytes));
		}
		return status;
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Raw& v)
	{
		return m.ReplaceData(n, B_ANY_TYPE, i, v.bytes, sizeof(v.bytes));
	}
};

} // namespace

template <typename T> class BMessageFieldTest : public ::testing::Test
{
};

using FieldTypes = ::testing::Types<int8, int16, int32, int64, bool, float, double, BPoint, BRect,
                                    Text, Nested, Raw>;
TYPED_TEST_SUITE(BMessageFieldTest, FieldTypes);

// The body reaches the message's typed calls through FieldType, so a new type needs a
// specialization, an entry in FieldTypes, an == and a value from empty braces.
TYPED_TEST(BMessageFieldTest, AddFindReplaceAndRefusals)
{
	using F = FieldType<TypeParam>;
	BMessage message('test');
	ASSERT_EQ(F::Add(message, "item", F::First()), B_OK);
	ASSERT_EQ(message.AddInt8("between", 1), B_OK); // breaks the run of items
	// An add to a known name extends that field even when another field has come in between, so
	// the count below is 2 and index 1 finds this item.
	ASSERT_EQ(F::Add(message, "item", F::Second()), B_OK);

	TypeParam found{};
	ASSERT_EQ(F::Find(message, "item", 0, &found), B_OK);
	EXPECT_TRUE(found == F::First());
	ASSERT_EQ(F::Find(message, "item", 1, &found), B_OK);
	EXPECT_TRUE(found == F::Second());

	type_code type;
	int32 count;
	ASSERT_EQ(message.GetInfo("item", &type, &count), B_OK);
	EXPECT_EQ(count, 2);
	if (F::kType != B_ANY_TYPE) {
		EXPECT_EQ(type, F::kType);
	}

	// Errors leave the caller's variable as it was.
	TypeParam untouched = F::First();
	EXPECT_EQ(F::Find(message, "absent", 0, &untouched), B_NAME_NOT_FOUND);
	// Two items make 0 and 1 the valid indexes; 2 and -1 lie just outside on either side.
	EXPECT_EQ(F::Find(message, "item", 2, &untouched), B_BAD_INDEX);
	EXPECT_EQ(F::Find(message, "item", -1, &untouched), B_BAD_INDEX);
	EXPECT_TRUE(untouched == F::First());
	int8 wrong = 5;
	if (F::kType != B_ANY_TYPE && F::kType != B_INT8_TYPE) {
		EXPECT_EQ(message.FindInt8("item", 0, &wrong), B_BAD_TYPE);
		EXPECT_EQ(wrong, 5);
	}
	EXPECT_EQ(message.AddInt8("item", 1), F::kType == B_INT8_TYPE ? B_OK : B_BAD_TYPE);
	// Only the int8 field took the extra item. Dropping index 2 brings it back to two items, so
	// that the Replace at index 2 below fails for int8 as it does for the others.
	if (F::kType == B_INT8_TYPE) {
		ASSERT_EQ(message.RemoveData("item", 2), B_OK);
	}

	// Index 1 held Second until now, so finding First there proves the change. Both items equal
	// First from here on, which the loop over the unflattened copy relies on.
	ASSERT_EQ(F::Replace(message, "item", 1, F::First()), B_OK);
	ASSERT_EQ(F::Find(message, "item", 1, &found), B_OK);
	EXPECT_TRUE(found == F::First());
	EXPECT_EQ(F::Replace(message, "item", 2, F::First()), B_BAD_INDEX);
	EXPECT_EQ(F::Replace(message, "absent", 0, F::First()), B_NAME_NOT_FOUND);

	// And all of it survives flattening.
	BMallocIO flat;
	ASSERT_EQ(message.Flatten(&flat), B_OK);
	EXPECT_EQ(ssize_t(flat.BufferLength()), message.FlattenedSize());
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(flat.Buffer(), flat.BufferLength()), B_OK);
	for (int32 i = 0; i < 2; i++) {
		ASSERT_EQ(F::Find(copy, "item", i, &found), B_OK);
		EXPECT_TRUE(found == F::First());
	}
}

// These forms have no status to return, so a missing name, an index past the end and a wrong type
// all read as zero, false or null, just as a stored zero would.
TEST(BMessageValueForms, AbsentItemsGiveZero)
{
	BMessage message;
	message.AddInt16("short", 7);
	message.AddInt32("long", -9);
	message.AddBool("flag", true);
	message.AddString("text", "abc");
	EXPECT_EQ(message.FindInt16("short", 0), 7);
	EXPECT_EQ(message.FindInt32("long", 0), -9);
	EXPECT_TRUE(message.FindBool("flag", 0));
	EXPECT_STREQ(message.FindString("text", 0), "abc");

	EXPECT_EQ(message.FindInt16("short", 1), 0);
	EXPECT_EQ(message.FindInt16("long", 0), 0); // wrong type counts as absent
	EXPECT_EQ(message.FindInt32("nothing", 0), 0);
	EXPECT_FALSE(message.FindBool("nothing", 0));
	EXPECT_EQ(message.FindString("nothing", 0), nullptr);

	// Both start at 1 because GetInfo, unlike the Find calls, does write on failure: the count has
	// to end at 0.
	type_code type = 1;
	int32 count = 1;
	EXPECT_EQ(message.GetInfo("nothing", &type, &count), B_NAME_NOT_FOUND);
	EXPECT_EQ(count, 0);
}

TEST(BMessageFields, NamesAreCheckedAndCounted)
{
	BMessage message;
	EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
	// The flattened field keeps the length of its name in one byte, so 255 characters is the
	// longest name that fits.
	EXPECT_EQ(message.AddInt32(std::string(256, 'n').c_str(), 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddInt32(std::string(255, 'n').c_str(), 1), B_OK);
	EXPECT_EQ(message.AddString("s", nullptr), B_BAD_VALUE);
	// Fixed-size items of one field all have one size, and types keep theirs.
	EXPECT_EQ(message.AddData("raw", B_RAW_TYPE, "abcd", 4), B_OK);
	EXPECT_EQ(message.AddData("raw", B_RAW_TYPE, "abc", 3), B_BAD_VALUE);
	// No "long" field exists yet, so here the type alone decides: three bytes cannot be an int32.
	EXPECT_EQ(message.AddData("long", B_INT32_TYPE, "abc", 3), B_BAD_VALUE);
	// A length of 3 leaves out the terminating zero, and a string item without one is refused.
	EXPECT_EQ(message.AddData("text", B_STRING_TYPE, "abc", 3, false), B_BAD_VALUE);
	EXPECT_EQ(message.AddData("sub", B_MESSAGE_TYPE, "garbage", 7, false), B_BAD_VALUE);
	message.AddString("a", "x");
	message.AddString("b", "y");

	// The four are the 255-character name, "raw", "a" and "b". The refused adds to "s", "long",
	// "text" and "sub" must not leave empty fields behind.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 4);
	EXPECT_EQ(message.CountNames(B_STRING_TYPE), 2);
	const char* name;
	type_code type;
	int32 count;
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "b");
	EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 2, &name, &type, &count), B_BAD_INDEX);
	// A type that no field has is reported as a bad type, not as a bad index.
	EXPECT_EQ(message.GetInfo(B_POINT_TYPE, 0, &name, &type, &count), B_BAD_TYPE);

	// A walk of one type by index may go back and survives a removal.
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "a");
	EXPECT_EQ(message.RemoveName("a"), B_OK);
	EXPECT_EQ(message.CountNames(B_STRING_TYPE), 1);
	// The index counts only fields of the type asked for, so "b" moves from 1 to 0 once "a" is
	// gone, whatever other fields come before it.
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "b");
	message.MakeEmpty();
	EXPECT_TRUE(message.IsEmpty());
}

TEST(BMessageFields, GrowingAndRemovingItemsKeepsTheOthers)
{
	BMessage message;
	message.AddString("name", "short");
	message.AddString("name", "second");
	message.AddInt32("n", 1);
	message.AddInt32("other", 0);
	message.AddInt32("n", 2);
	message.AddInt32("n", 3);
	// The new string is longer than the old one, the case in which writing in place would run into
	// "second".
	ASSERT_EQ(message.ReplaceString("name", 0, "a much longer name than before"), B_OK);
	EXPECT_STREQ(message.FindString("name", 0), "a much longer name than before");
	EXPECT_STREQ(message.FindString("name", 1), "second");
	// Leaves 1 and 3 out of 1, 2 and 3, so the next add lands at index 2.
	ASSERT_EQ(message.RemoveData("n", 1), B_OK);
	EXPECT_EQ(message.FindInt32("n", 0), 1);
	EXPECT_EQ(message.FindInt32("n", 1), 3);
	message.AddInt32("n", 4);
	EXPECT_EQ(message.FindInt32("n", 2), 4);
}

TEST(BMessageFields, RefsRoundTrip)
{
	BMessage message;
	entry_ref ref("/home/user/data", "faithful.qvdata");
	ASSERT_EQ(message.AddRef("refs", &ref), B_OK);
	BMallocIO flat;
	message.Flatten(&flat);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(flat.Buffer(), flat.BufferLength()), B_OK);
	entry_ref found;
	ASSERT_EQ(copy.FindRef("refs", &found), B_OK);
	EXPECT_EQ(found, ref);
	EXPECT_EQ(found.Path(), "/home/user/data/faithful.qvdata");
}
