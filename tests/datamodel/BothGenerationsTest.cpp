// One program holding both data-model generations: the version-1 classes under
// their plain names here, the version-2 ones behind Gen2Side. Each keeps its own
// layout and its own form of FormatReal, and the two share one key clock and one
// alert seam.
#include <gtest/gtest.h>

#include "DataModel.h"
#include "Gen2Side.h"
#include "QVDataRec.h"
#include "QVDataType.h"
#include "TempFolder.h"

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
