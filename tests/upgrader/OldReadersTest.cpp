// The old-format readers and the mapping of one record, without files.
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "upgrader/QVDataConversion.h"
#include "upgrader/QVOldData.h"

namespace {

// One version-1 record archive with a single field, which the tests below use as it is or damage
// on purpose. Its count, 1, matches its one "drdata" and one "drvalid" entry, as Instantiate()
// demands. `valid` changes the flag alone: the bytes of 2.5 are stored either way.
BMessage OldRecord(bool valid)
{
	BMessage record('QVDr');
	record.AddString("class", "QVDataRec");
	record.AddInt64("drkey", 42);
	record.AddString("drname", "r1");
	record.AddInt16("drnumf", 1);
	record.AddInt16("drstat", 2);
	// Read from the top byte down as red, green, blue, alpha: 00 00 FF 00 is the plain blue with
	// alpha 0 expected below.
	record.AddInt32("drmkcol", 0x0000FF00);
	float value = 2.5f;
	// A value slot is eight bytes whatever the field's type; a float fills the first four and the
	// rest stay zero.
	uint8 bytes[8] = {};
	memcpy(bytes, &value, sizeof(value));
	record.AddData("drdata", B_ANY_TYPE, bytes, 8, true);
	record.AddBool("drvalid", valid);
	return record;
}

// The old record keeps "valid" and "in use" apart, and Value() needs both. The conversion must go
// by the valid flag, or switching a field off would lose its number.
TEST(OldReadersTest, ValidButUnusedValuesConvertAsValid)
{
	BMessage archive = OldRecord(true);
	std::unique_ptr<QVOldDataRec> old(QVOldDataRec::Instantiate(&archive));
	ASSERT_NE(old, nullptr);
	old->SetUse(0, false);
	float value = 0;
	EXPECT_FALSE(old->Value(0, value));
	std::unique_ptr<QVDataRec> converted(QVDataConversion::ConvertRec(old.get()));
	ASSERT_TRUE(converted->Value(0, value));
	EXPECT_EQ(value, 2.5f);
	EXPECT_EQ(converted->Key(), 42);
	EXPECT_STREQ(converted->RecordName(), "r1");
	EXPECT_EQ(converted->DataStatus(), eDataSuppressed);
	EXPECT_EQ(converted->MarkColor(), (rgb_color{0, 0, 255, 0}));

	// The slot still holds 2.5 here, so only the flag can tell the converter to leave the field
	// invalid.
	BMessage invalid = OldRecord(false);
	std::unique_ptr<QVOldDataRec> empty(QVOldDataRec::Instantiate(&invalid));
	std::unique_ptr<QVDataRec> stillInvalid(QVDataConversion::ConvertRec(empty.get()));
	EXPECT_FALSE(stillInvalid->ValidField(0));
}

TEST(OldReadersTest, ForeignTypesAreSkippedAndAMissingKeyIsMade)
{
	BMessage set;
	set.AddString("class", "QVData");
	BMessage foreign('QVTy');
	// The what code is that of a real field type, so it is the class name that gets this entry
	// skipped.
	foreign.AddString("class", "QVOldDataType");
	set.AddMessage("qvtypes", &foreign);
	BMessage record = OldRecord(true);
	set.AddMessage("qvrecs", &record);
	std::unique_ptr<BArchivable> object(QVOldData::Instantiate(&set));
	auto* old = dynamic_cast<QVOldData*>(object.get());
	ASSERT_NE(old, nullptr);
	EXPECT_EQ(old->NumFields(), 0);
	// The record stays although it has one field and the set now has none.
	EXPECT_EQ(old->NumRecords(), 1);
	EXPECT_GT(old->Key(), 0);

	// "QVDataSet" begins with "QVData": the class name has to match whole, not by its start.
	BMessage other;
	other.AddString("class", "QVDataSet");
	EXPECT_EQ(QVOldData::Instantiate(&other), nullptr);
	std::unique_ptr<QVData> converted(QVDataConversion::ConvertSet(old));
	EXPECT_STREQ(converted->SetName(), "Untitled Set");
	EXPECT_EQ(converted->NumRecords(), 1);
}

// Records of few and of many fields side by side in one set, each value in
// its own slot; a sub-message of another class among them is skipped.
TEST(OldReadersTest, RecordsOfAnyWidthKeepTheirValues)
{
	BMessage set;
	set.AddString("class", "QVData");
	// Values are width * 10 + field, so no two in the set are equal (40 to 43, then 50 to 54) and
	// one read from a neighbour's slot shows.
	const int16 widths[] = {1, 4, 5, 9, 2};
	for (int16 width : widths) {
		BMessage record('QVDr');
		record.AddString("class", "QVDataRec");
		record.AddInt16("drnumf", width);
		for (int16 f = 0; f < width; f++) {
			uint8 bytes[8] = {};
			float value = float(width * 10 + f);
			memcpy(bytes, &value, sizeof(value));
			record.AddData("drdata", B_ANY_TYPE, bytes, 8, true);
			// Fields 2, 5 and 8 are invalid; the records of width 1 and 2 have none.
			record.AddBool("drvalid", f % 3 != 2);
		}
		set.AddMessage("qvrecs", &record);
		BMessage foreign('QVDr');
		foreign.AddString("class", "QVOldDataRec");
		// Skipped entries must leave no gaps: record r of the set is entry 2r of the archive.
		set.AddMessage("qvrecs", &foreign);
	}
	std::unique_ptr<BArchivable> object(QVOldData::Instantiate(&set));
	auto* old = dynamic_cast<QVOldData*>(object.get());
	ASSERT_NE(old, nullptr);
	ASSERT_EQ(old->NumRecords(), long(std::size(widths)));
	for (long r = 0; r < old->NumRecords(); r++) {
		QVOldDataRec* record = old->DataRecord(r);
		ASSERT_EQ(record->NumFields(), widths[r]);
		for (short f = 0; f < widths[r]; f++) {
			float value = -1;
			EXPECT_EQ(record->Value(f, value), f % 3 != 2) << r << ", " << f;
			if (f % 3 != 2) {
				EXPECT_EQ(value, float(widths[r] * 10 + f)) << r << ", " << f;
			}
		}
	}
	EXPECT_EQ(old->DataRecord(long(std::size(widths))), nullptr);
}

// A 'DBLE' value fills its slot: all eight bytes reach the new record.
TEST(OldReadersTest, DoubleValuesKeepAllEightBytes)
{
	BMessage archive = OldRecord(true);
	// This differs from 1.0 only in the low four bytes of the double, so a copy of either half
	// alone, or a pass through float, would not compare equal.
	const double value = 1.0 + 1e-12;
	archive.ReplaceData("drdata", B_ANY_TYPE, 0, &value, sizeof(value));
	std::unique_ptr<QVOldDataRec> old(QVOldDataRec::Instantiate(&archive));
	ASSERT_NE(old, nullptr);
	std::unique_ptr<QVDataRec> converted(QVDataConversion::ConvertRec(old.get()));
	double back = 0;
	ASSERT_TRUE(converted->Value(0, back));
	EXPECT_EQ(back, value);
}

// A record is sized by the values it holds; a set says which record it
// refused.
TEST(OldReadersTest, ALyingFieldCountIsRefused)
{
	BMessage lying = OldRecord(true);
	lying.ReplaceInt16("drnumf", 32767);
	EXPECT_EQ(QVOldDataRec::Instantiate(&lying), nullptr);
	// The constructor has no way to refuse, so it takes the one value present as the width, not
	// the declared 32767.
	EXPECT_EQ(QVOldDataRec(&lying).NumFields(), 1);

	BMessage set;
	set.AddString("class", "QVData");
	BMessage good = OldRecord(true);
	// Entries 1 and 3 are refused; the text checked below keeps to the first, counted from 0.
	for (BMessage* record : {&good, &lying, &good, &lying})
		set.AddMessage("qvrecs", record);
	std::unique_ptr<BArchivable> object(QVOldData::Instantiate(&set));
	auto* old = dynamic_cast<QVOldData*>(object.get());
	ASSERT_NE(old, nullptr);
	EXPECT_EQ(old->NumRecords(), 2);
	EXPECT_EQ(old->RefusedRecords(), 2);
	EXPECT_STREQ(old->FirstRefusal(),
	             "record 1 declares 32767 fields but holds 1 values and 1 valid flags");
}

} // namespace
