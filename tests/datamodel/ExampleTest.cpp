// The demo's example file is what the version-1 data model reads: every row of
// the table it was made from, with the selection it was made with.
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "tests/datamodel/DataModelTestUtil.h"

namespace {

TEST(Example, MorleyArchiveHoldsTheTable)
{
	RegisterDataModelClasses();
	std::string root = QV_SOURCE_DIR;
	std::ifstream in(root + "/examples/morley.qvdata", std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	BMessage message;
	ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
	EXPECT_EQ(message.what, uint32('QVda'));
	BMessage archive;
	ASSERT_EQ(message.FindMessage("qvdataset", 0, &archive), B_OK);
	std::unique_ptr<QVData> set(dynamic_cast<QVData*>(instantiate_object(&archive)));
	ASSERT_NE(set, nullptr);
	EXPECT_STREQ(set->SetName(), "Morley 1879");
	// The measured column comes first: field 0 is what the distribution shows.
	EXPECT_EQ(test::FieldNames(*set), (std::vector<std::string>{"Speed", "Expt", "Run"}));
	EXPECT_EQ(set->XField(), 0);
	EXPECT_EQ(set->YField(), -1);

	std::ifstream table(root + "/examples/morley.csv");
	std::string line;
	std::getline(table, line);
	std::vector<float> speeds;
	while (std::getline(table, line))
		speeds.push_back(std::stof(line.substr(line.rfind(',') + 1)));
	ASSERT_EQ(speeds.size(), 100u);
	EXPECT_EQ(test::Column(*set, 0), speeds);
	EXPECT_STREQ(set->DataRecord(99)->RecordName(), "Row 100");
}

} // namespace
