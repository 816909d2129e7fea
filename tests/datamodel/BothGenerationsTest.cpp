// One program holding both data-model generations: the version-1 classes under
// their plain names here, the version-2 ones behind Gen2Side. Each keeps its own
// layout and its own form of FormatReal, and the two share one key clock and one
// alert seam.
#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/RecordKey.h"
#include "tests/common/TempFolder.h"
#include "tests/datamodel/Gen2Side.h"

namespace {

std::string Gen1FieldText(float value)
{
	QVDataRec record(short(1));
	record.SetFieldValue(0, value);
	QVDataType type(B_FLOAT_TYPE);
	return type.DataString(&record, 0);
}

TEST(BothGenerations, EachFormatsItsOwnWay)
{
	// Version 1: three significant digits, no range test; version 2: four
	// digits in the general form, and a range text below 1e-9.
	EXPECT_EQ(Gen1FieldText(1234.5f), "1230");
	EXPECT_EQ(Gen2FieldText(1234.5f), "1234");
	EXPECT_EQ(Gen1FieldText(1.5e-10f), "0");
	EXPECT_EQ(Gen2FieldText(1.5e-10f), "< Range");
}

TEST(BothGenerations, ShareOneKeyClock)
{
	int64 first = QVDataRec(short(0)).Key();
	int64 second = Gen2RecordKey();
	int64 third = QVDataRec(short(0)).Key();
	EXPECT_LT(first, second);
	EXPECT_LT(second, third);
}

// Keys made from values are the same wherever they are made, one per value,
// and negative, where no key of the clock ever is.
TEST(BothGenerations, KeysFromValuesNeverMeetTheClocks)
{
	const struct
	{
		const char* value;
		uint64 key;
	} cases[] = {
	    // The FNV-1a hashes of the bytes with the sign bit set.
	    {"", 0xcbf29ce484222325ull},
	    {"a", 0xaf63dc4c8601ec8cull},
	    {"7", 0xaf63aa4c86019796ull},
	};
	for (const auto& c : cases)
		EXPECT_EQ(uint64(MakeValueKey(c.value)), c.key) << '"' << c.value << '"';
	EXPECT_NE(MakeValueKey("12"), MakeValueKey("21"));
	EXPECT_EQ(MakeValueKey(std::string("12")), MakeValueKey("12"));
	const int64 clock = QVDataRec(short(0)).Key();
	EXPECT_GT(clock, 0);
	EXPECT_LT(MakeValueKey("12"), 0);
}

TEST(BothGenerations, ShareOneAlertSeam)
{
	ClearDataAlerts();
	TempFolder folder;
	Gen2AlertWrongVersion((folder / "not-a-data-file").c_str());
	DataAlertRecord alert = LastDataAlert();
	EXPECT_EQ(alert.count, 1);
	EXPECT_EQ(alert.text, "File Version Not Compatable");
}

} // namespace
