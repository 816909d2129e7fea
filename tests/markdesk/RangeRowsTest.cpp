// The marker window for a drag over a table set's plot, against a server of
// the test's own: it says how many rows the table holds in the range, and
// Apply sends the range beside the keys; a server that cannot count is told.
#include <memory>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "markdesk/QVMarkWindow.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BStringView.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/ClickHouseServers.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/Recorders.h"
#include "tests/common/Waiting.h"
#include "tests/markdesk/MarkdeskTestUtil.h"

namespace {

class RangeRowsTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ClickHouseServers& servers = ClickHouseServers::Get();
		if (!servers.Started())
			return;
		servers.Run("CREATE TABLE grid (id UInt32, x Float64, y Float64) ENGINE = MergeTree "
		            "ORDER BY id");
		// x and y run 0 … 99 each, every pair once.
		servers.Run("INSERT INTO grid SELECT toUInt32(number), number % 100, intDiv(number, 100) "
		            "FROM system.numbers LIMIT 10000");
		// Two seconds a block of rows.
		servers.Run("CREATE VIEW grid_slow AS SELECT * FROM grid WHERE sleep(2) = 0");
	}
	void SetUp() override { RegisterDataModelClasses(); }
	void TearDown() override
	{
		if (window != nullptr) {
			window->Lock();
			window->Quit();
		}
		ProcessEvents();
	}

	// Three of the sample's records and the rectangle 10 <= x <= 19.5,
	// 5 <= y <= 9 of the table `table`.
	static BMessage Selection(const char* table)
	{
		BMessage selection = SelectionMessage(3);
		STableSet set;
		set.url = ClickHouseServers::Get().First().Url();
		set.table = table;
		// Assigned as strings: the Release build's compiler warns of a
		// short literal copied into a field of the set.
		set.x = std::string("x");
		set.y = std::string("y");
		set.key = std::string("id");
		AddMarkedRange({set, {"x", 10, 19.5, 0, 0, "y", 5, 9}}, &selection);
		return selection;
	}

	void Open(const BMessage& selection, bool wait = true)
	{
		window = new QVMarkWindow(&selection, BRect(100, 100, 150, 150), "Selected Data",
		                          B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		                          B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
		EXPECT_TRUE(!wait || WaitUntil([this] {
			ProcessEvents();
			return !window->Counting();
		}));
	}

	QVMarkWindow* window = nullptr;
};

TEST_F(RangeRowsTest, TheWindowCountsTheRowsInTheRangeAndApplySendsIt)
{
	ASSERT_SERVERS_STARTED();
	Open(Selection("grid"));
	ASSERT_NE(window->RangeLine(), nullptr);
	EXPECT_STREQ(window->RangeLine()->Text(), "grid holds 50 rows here");
	EXPECT_LE(window->RangeLine()->Frame().right, window->Bounds().right);

	window->SuppressButton()->SetValue(B_CONTROL_ON);
	std::unique_ptr<BMessage> marks(window->MakeMarksMessage());
	std::vector<SMarkedRange> ranges = MarkedRanges(*marks);
	ASSERT_EQ(ranges.size(), 1u);
	EXPECT_EQ(ranges[0].set.table, "grid");
	EXPECT_EQ(ranges[0].range.status, eDataSuppressed);
	EXPECT_EQ(ranges[0].range.low, 10);
	EXPECT_EQ(ranges[0].range.high, 19.5);
	EXPECT_EQ(ranges[0].range.yField, "y");
	type_code type;
	int32 keys = 0;
	marks->GetInfo(kRecordKeysField, &type, &keys);
	EXPECT_EQ(keys, 3) << "the sample's keys go beside the range";
}

TEST_F(RangeRowsTest, ACountThatFailsIsToldInTheWindowAndOneAlert)
{
	ASSERT_SERVERS_STARTED();
	AlertRecorder alerts;
	Open(Selection("no_such_grid"));
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].text.rfind("clickhouse 127.0.0.1:", 0), 0u) << alerts.alerts[0].text;
	EXPECT_NE(alerts.alerts[0].text.find("no_such_grid"), std::string::npos);
	EXPECT_EQ(std::string(window->RangeLine()->Text()).rfind("Not counted: clickhouse", 0), 0u);
}

// Closed while it counts, the window gives the count up: the query is
// cancelled on the server and the window goes without waiting for it.
TEST_F(RangeRowsTest, AWindowClosedWhileItCountsGivesTheCountUp)
{
	ASSERT_SERVERS_STARTED();
	Open(Selection("grid_slow"), false);
	EXPECT_TRUE(window->Counting());
	EXPECT_STREQ(window->RangeLine()->Text(), "Counting the rows the table holds here\u2026");
	window->Lock();
	window->Quit();
	window = nullptr;
	ProcessEvents();
}

// A selection without a range, as from a set in memory, has no such line.
TEST_F(RangeRowsTest, ASelectionOfRecordsAloneHasNoRangeLine)
{
	Open(SelectionMessage(3));
	EXPECT_EQ(window->RangeLine(), nullptr);
	std::unique_ptr<BMessage> marks(window->MakeMarksMessage());
	EXPECT_FALSE(marks->HasData(kMarkRangeField, B_MESSAGE_TYPE));
}

} // namespace
