// Record list items, the same in both generations.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVDataItem.h"
#include "tests/datamodel/DataModelTestUtil.h"

namespace {

// Makes list items from records of small sets and compares their key, name and x and y texts with
// the record, then passes an item through a BMessage and back. The data model classes are
// registered once, before the first test runs.
class ItemTest : public testing::Test
{
protected:
	static void SetUpTestSuite() { RegisterDataModelClasses(); }
};

TEST_F(ItemTest, CopiesNameTextsAndKey)
{
	std::unique_ptr<QVData> set(test::MakeSet("S", {"A", "B"}, {{1234567, 2.5f}, {11, 12}}));
	set->FieldType(0)->SetRealFormat(eFormatThousands, 2); // "1,234,567.00", 12 bytes
	set->DataRecord(0)->SetRecordName("ABCDEFGHIJKLMNO");
	set->SetXYZFields(0, 1, -1);
	QVDataItem item(set.get(), 0);
	EXPECT_EQ(item.ItemKey(), set->DataRecord(0)->Key());
	EXPECT_STREQ(item.ItemName(), "ABCDEFGHIJKLMNO");
	// Twelve bytes are one too many, so the middle gives way: 3 bytes, a 3-byte ellipsis and 4
	// bytes. The literal is split because \xA6 would otherwise take the 7 as a further hex digit.
	EXPECT_STREQ(item.XText(), "1,2\xE2\x80\xA6"
	                           "7.00");
	EXPECT_STREQ(item.YText(), "2.5");
	EXPECT_EQ(item.Width(), 170);

	// With -1 for x no field is chosen and its text stays empty.
	set->SetXYZFields(-1, 1, -1);
	QVDataItem noX(set.get(), 1);
	EXPECT_STREQ(noX.XText(), "");
	EXPECT_STREQ(noX.YText(), "12");
	QVDataItem outside(set.get(), 5);
	EXPECT_EQ(outside.ItemKey(), 0);
}

TEST_F(ItemTest, ArchiveRoundTrips)
{
	std::unique_ptr<QVData> set(test::MakeSet("S", {"A", "B"}, {{850, 2.5f}}));
	set->SetXYZFields(0, 1, -1);
	QVDataItem item(set.get(), 0);
	BMessage archive;
	ASSERT_EQ(item.Archive(&archive, true), B_OK);
	EXPECT_STREQ(archive.FindString("class"), "QVDataItem");
	EXPECT_STREQ(archive.FindString("qvname"), "R0");
	std::unique_ptr<BArchivable> object(instantiate_object(&archive));
	QVDataItem* copy = dynamic_cast<QVDataItem*>(object.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->ItemKey(), item.ItemKey());
	EXPECT_STREQ(copy->ItemName(), item.ItemName());
	EXPECT_STREQ(copy->XText(), item.XText());
	EXPECT_STREQ(copy->YText(), item.YText());

	// Key and x are absent and read as 0 and empty; the name is cut to 15 bytes and y to 11, here
	// without an ellipsis.
	BMessage partial;
	partial.AddString("class", "QVDataItem");
	partial.AddString("qvname", "a name much longer than sixteen bytes");
	partial.AddString("qvitemy", "123456789012345");
	QVDataItem cut(&partial);
	EXPECT_EQ(cut.ItemKey(), 0);
	EXPECT_STREQ(cut.ItemName(), "a name much lon");
	EXPECT_STREQ(cut.XText(), "");
	EXPECT_STREQ(cut.YText(), "12345678901");
	partial.ReplaceString("class", "QVData");
	EXPECT_EQ(QVDataItem::Instantiate(&partial), nullptr);
}

} // namespace
