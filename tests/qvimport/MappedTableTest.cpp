// A table file mapped for reading: its bytes as they are on the disk, and a
// file cut while it is read ends the reader with its line, never a crash.
#include "tools/qvimport/MappedTable.h"

#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/TempFolder.h"

namespace {

TEST(MappedTableTest, AFileCutWhileItIsReadEndsTheReaderWithItsLine)
{
	TempFolder folder;
	const std::string path = folder / "table.csv";
	std::string text = "x\n";
	while (text.size() < 64 * 1024)
		text += "12345\n";
	ASSERT_TRUE(WriteFile(path, text));

	MappedTable table;
	ASSERT_TRUE(table.Map(path, "qvimport: table.csv: cut\n"));
	ASSERT_EQ(std::string(table.Data(), table.Size()), text);

	testing::FLAGS_gtest_death_test_style = "threadsafe";
	EXPECT_EXIT(
	    {
		    if (truncate(path.c_str(), 0) != 0)
			    _exit(2);
		    volatile char last = table.Data()[table.Size() - 1];
		    (void)last;
		    _exit(0);
	    },
	    testing::ExitedWithCode(1), "qvimport: table.csv: cut");
}

TEST(MappedTableTest, OnlyARegularFileOfSomeBytesIsMapped)
{
	TempFolder folder;
	ASSERT_TRUE(WriteFile(folder / "empty.csv", ""));
	for (const std::string& path : {folder / "empty.csv", folder / "missing.csv", folder.Path()}) {
		MappedTable table;
		EXPECT_FALSE(table.Map(path, "")) << path;
	}
}

} // namespace
