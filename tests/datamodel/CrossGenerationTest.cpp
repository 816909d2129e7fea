// What crosses between the generations: a record list item archived by the
// version-1 data model rebuilds here with the same texts and key.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVDataItem.h"

namespace {

TEST(CrossGeneration, Gen1ItemArchiveRebuilds)
{
	RegisterDataModelClasses();
	std::ifstream in(QV_GEN1_ITEM_ARCHIVE, std::ios::binary);
	ASSERT_TRUE(in) << QV_GEN1_ITEM_ARCHIVE;
	std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	BMessage holder;
	ASSERT_EQ(holder.Unflatten(bytes.data(), bytes.size()), B_OK);
	BMessage archive;
	ASSERT_EQ(holder.FindMessage("item", &archive), B_OK);

	std::unique_ptr<BArchivable> object(instantiate_object(&archive));
	QVDataItem* item = dynamic_cast<QVDataItem*>(object.get());
	ASSERT_NE(item, nullptr);
	int64 key = 0;
	holder.FindInt64("key", &key);
	EXPECT_EQ(item->ItemKey(), key);
	EXPECT_STREQ(item->ItemName(), "Run 7 of 20");
	EXPECT_STREQ(item->XText(), "1230"); // version 1: three significant digits
	EXPECT_STREQ(item->YText(), "7");
	EXPECT_STREQ(item->ItemName(), holder.FindString("name"));
	EXPECT_STREQ(item->XText(), holder.FindString("x"));
	EXPECT_STREQ(item->YText(), holder.FindString("y"));
}

} // namespace
