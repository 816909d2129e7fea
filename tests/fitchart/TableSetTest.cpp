// fitchart showing a set that lives in a table on a server of the test's own:
// its box against the same rows sent as a set in memory, on one server and
// over two shards; a range suppressed from a marks message and given back by
// Unsuppress; a table that is not there told in one alert.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fitchart/FitchartTestUtil.h"

#include "fitchart/model/RegressionTexts.h"
#include "plotwindow/PlotDataSets.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/MarkedRange.h"
#include "services/clickhouse/TableSet.h"
#include "tests/common/ClickHouseServers.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PanelReplies.h"
#include "tests/common/Recorders.h"
#include "tests/common/RegressionFigures.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"

namespace {

constexpr int kRows = 2400;

// Row `number`'s values as the table's SQL makes them.
float XOf(int number)
{
	return float(100 + double((int64(number) * 7919) % 2003) / 8);
}

float YOf(int number)
{
	return float(-2 * (100 + double((int64(number) * 7919) % 2003) / 8) +
	             double((int64(number) * 104729) % 1009) / 4);
}

std::vector<Row> Rows(bool (*keep)(float x, float y))
{
	std::vector<Row> rows;
	for (int number = 0; number < kRows; number++) {
		if (keep(XOf(number), YOf(number)))
			rows.push_back({{XOf(number), YOf(number)}});
	}
	return rows;
}

bool InRectangle(float x, float y)
{
	return x >= 150 && x <= 200 && y >= -300 && y <= -100;
}

// The figures as the box prints them, without the line of the counts, which a
// table set writes grouped.
std::vector<std::string> Printed(const KSLinearRegr& regression)
{
	SRegressionTexts texts = RegressionTexts(regression, "t");
	return {texts.meanX,    texts.sdX,
	        texts.meanY,    texts.sdY,
	        texts.slope,    texts.intercept,
	        texts.sdSlope,  texts.sdIntercept,
	        texts.stdError, texts.stdErrorPercent,
	        texts.r,        texts.t,
	        texts.p};
}

class TableSetTest : public AppTest
{
protected:
	static void SetUpTestSuite()
	{
		ClickHouseServers& servers = ClickHouseServers::Get();
		if (!servers.Started())
			return;
		const std::string columns = "(id UInt32, x Float64, y Float64) ENGINE = MergeTree "
		                            "ORDER BY id";
		const std::string rows = "SELECT toUInt32(number), 100 + ((number * 7919) % 2003) / 8, "
		                         "-2 * (100 + ((number * 7919) % 2003) / 8) + "
		                         "((number * 104729) % 1009) / 4 FROM system.numbers ";
		servers.Run("CREATE TABLE fit " + columns);
		servers.Run("INSERT INTO fit " + rows + "LIMIT " + std::to_string(kRows));
		for (ClickHouseServer* server : {&servers.First(), &servers.Second()})
			servers.Run("CREATE TABLE fit_part " + columns, server);
		servers.Run("INSERT INTO fit_part " + rows + "LIMIT 1000", &servers.First());
		servers.Run("INSERT INTO fit_part " + rows + "LIMIT 1400 OFFSET 1000", &servers.Second());
		servers.Run("CREATE TABLE fit_spread AS fit_part "
		            "ENGINE = Distributed(shards, default, fit_part)");
		// Two seconds a block of rows.
		servers.Run("CREATE VIEW fit_slow AS SELECT id, x, y FROM fit WHERE sleep(2) = 0");
	}

	static STableSet TableSet(const char* table)
	{
		STableSet set;
		set.url = ClickHouseServers::Get().First().Url();
		set.table = table;
		set.name = table;
		set.x = "x";
		set.y = "y";
		set.key = "id";
		return set;
	}

	void SendTableSet(const STableSet& set)
	{
		BMessage archive;
		ArchiveTableSet(set, &archive);
		BMessage message(kMsgDataSets);
		message.AddMessage(kTableSetField, &archive);
		Send(message);
		WaitForFigures();
	}

	void WaitForFigures()
	{
		EXPECT_TRUE(WaitUntil([this] {
			ProcessEvents();
			return !window->Asking();
		}));
		ProcessEvents();
	}

	// What markdesk sends on Apply for a drag over the rectangle of the table.
	static BMessage RangeMarks(const STableSet& set, int16 status)
	{
		BMessage marks(kMsgMarks);
		marks.AddInt32(kMarkColorField, 0x00ff0000);
		marks.AddInt16(kMarkStatusField, status);
		SMarkedRange marked{set, {"x", 150, 200, 0, 0, "y", -300, -100}};
		AddMarkedRange(marked, &marks);
		return marks;
	}
};

TEST_F(TableSetTest, TheBoxShowsTheFiguresOfTheSameRowsInMemory)
{
	ASSERT_SERVERS_STARTED();
	Send(DataSets({MakePairs(Rows([](float, float) { return true; }), "memory")}));
	SendTableSet(TableSet("fit"));
	SendTableSet(TableSet("fit_spread"));
	ASSERT_EQ(app->NumSets(), 3);
	const KSLinearRegr* memory = Regression(0);
	for (long set : {1, 2}) {
		SCOPED_TRACE(set);
		EXPECT_EQ(Regression(set)->PointsIn(), memory->PointsIn());
		EXPECT_EQ(Printed(*Regression(set)), Printed(*memory));
		EXPECT_EQ(app->DataSet(int16(set))->NumRecords(), kRows) << "every row drawn";
		SRegressionTexts texts =
		    RegressionTexts(*Regression(set), "fit", app->DisplayData(int16(set))->DrawnPoints());
		EXPECT_EQ(texts.pointsUsed, "2,400 Total Data Points Used In Calculations (2,400 drawn)");
	}
	EXPECT_EQ(std::string(window->Title()), "fit_spread");
	EXPECT_EQ(app->DisplayData(1)->TableNote().rfind("Computed at ", 0), 0u)
	    << app->DisplayData(1)->TableNote();
}

// Suppressing a rectangle leaves its rows out of the figures over the whole
// table and draws the sample's rows in it suppressed; Unsuppress gives every
// figure back to the last bit.
TEST_F(TableSetTest, ASuppressedRangeLeavesTheFiguresAndUnsuppressGivesThemBack)
{
	ASSERT_SERVERS_STARTED();
	Send(DataSets({MakePairs(Rows([](float x, float y) { return !InRectangle(x, y); }))}));
	const STableSet set = TableSet("fit_spread");
	SendTableSet(set);
	const std::vector<float> before = RegressionFigures(*Regression(1));

	Send(RangeMarks(set, eDataSuppressed));
	WaitForFigures();
	EXPECT_EQ(Regression(1)->PointsIn(), Regression(0)->PointsIn());
	EXPECT_EQ(Printed(*Regression(1)), Printed(*Regression(0)));
	long suppressed = 0;
	const QVData* sample = app->DataSet(1);
	for (long i = 0; i < sample->NumRecords(); i++) {
		const QVDataRec* record = sample->DataRecord(i);
		float x = 0, y = 0;
		record->Value(0, x);
		record->Value(1, y);
		EXPECT_EQ(record->DataStatus() == eDataSuppressed, InRectangle(x, y)) << x << " " << y;
		suppressed += record->DataStatus() == eDataSuppressed;
	}
	EXPECT_EQ(suppressed, kRows - Regression(0)->PointsIn());
	EXPECT_TRUE(sample->HasSuppressedData());

	Command(kMsgUnsuppress);
	WaitForFigures();
	EXPECT_EQ(RegressionFigures(*Regression(1)), before);
	EXPECT_TRUE(app->DisplayData(1)->TableSet()->ranges.empty());
	EXPECT_FALSE(sample->HasSuppressedData());
}

// Edit ▸ Undo after a range suppressed gives the table its figures back,
// and Redo takes them away again.
TEST_F(TableSetTest, UndoAndRedoGiveAndTakeARangesRows)
{
	ASSERT_SERVERS_STARTED();
	const STableSet set = TableSet("fit");
	SendTableSet(set);
	const std::vector<float> before = RegressionFigures(*Regression(0));
	Send(RangeMarks(set, eDataSuppressed));
	WaitForFigures();
	const std::vector<float> suppressed = RegressionFigures(*Regression(0));
	ASSERT_NE(suppressed, before);
	Command(kMsgUndo);
	WaitForFigures();
	EXPECT_EQ(RegressionFigures(*Regression(0)), before);
	EXPECT_TRUE(app->DisplayData(0)->TableSet()->ranges.empty());
	Command(kMsgRedo);
	WaitForFigures();
	EXPECT_EQ(RegressionFigures(*Regression(0)), suppressed);
}

// Marks that come while the first figures are being asked for give that
// request up for one with their range: the figures shown are the range's.
TEST_F(TableSetTest, MarksWhileTheFiguresAreAskedForReplaceTheRequest)
{
	ASSERT_SERVERS_STARTED();
	Send(DataSets({MakePairs(Rows([](float x, float y) { return !InRectangle(x, y); }))}));
	const STableSet set = TableSet("fit_spread");
	BMessage archive;
	ArchiveTableSet(set, &archive);
	BMessage message(kMsgDataSets);
	message.AddMessage(kTableSetField, &archive);
	// Both handled before the window can take an answer, however fast the
	// server gives it: the marks surely come while the figures are asked for.
	app->MessageReceived(&message);
	ASSERT_TRUE(window->Asking());
	BMessage marks = RangeMarks(set, eDataSuppressed);
	app->MessageReceived(&marks);
	ProcessEvents();
	WaitForFigures();
	EXPECT_EQ(Printed(*Regression(1)), Printed(*Regression(0)));
	EXPECT_EQ(app->DataSet(1)->NumRecords(), kRows);
}

// A mark after a suppression over the same rows gives them back to the
// figures, as marking a suppressed record in memory does.
TEST_F(TableSetTest, ALaterMarkOverASuppressedRangeCountsItsRowsAgain)
{
	ASSERT_SERVERS_STARTED();
	const STableSet set = TableSet("fit");
	SendTableSet(set);
	const std::vector<float> before = RegressionFigures(*Regression(0));
	Send(RangeMarks(set, eDataDeleted));
	WaitForFigures();
	EXPECT_LT(Regression(0)->PointsIn(), kRows);
	Send(RangeMarks(set, eDataMarked));
	WaitForFigures();
	EXPECT_EQ(RegressionFigures(*Regression(0)), before);
}

// A document keeps a table set as its description with its ranges, never its
// sample: opened, the server is asked again, and the figures are the same.
TEST_F(TableSetTest, ADocumentKeepsTheTableAndItsRanges)
{
	ASSERT_SERVERS_STARTED();
	const STableSet set = TableSet("fit_spread");
	SendTableSet(set);
	Send(RangeMarks(set, eDataSuppressed));
	WaitForFigures();
	std::unique_ptr<BMessage> document(window->ArchiveAll());
	ASSERT_NE(document, nullptr);
	EXPECT_FALSE(document->HasData(kDataSetField, B_MESSAGE_TYPE)) << "the sample is not kept";
	std::vector<STableSet> kept = TableSetsOf(*document);
	ASSERT_EQ(kept.size(), 1u);
	ASSERT_EQ(kept[0].ranges.size(), 1u);
	EXPECT_EQ(kept[0].ranges[0].status, eDataSuppressed);
	EXPECT_EQ(kept[0].ranges[0].yField, "y");

	Send(*document);
	WaitForFigures();
	ASSERT_EQ(app->NumSets(), 2);
	EXPECT_EQ(RegressionFigures(*Regression(1)), RegressionFigures(*Regression(0)));
	EXPECT_TRUE(app->DataSet(1)->HasSuppressedData());

	// A data file holds records, not a table: it is not written, and says so.
	TempFolder folder;
	AlertRecorder alerts;
	ToWindow(SaveReply(folder.Path(), "table.qvd2"));
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].text, "The File Named table.qvd2 Could Not Be Saved: a table set is "
	                                 "kept only in a plot document.");
	EXPECT_TRUE(EntriesIn(folder.Path()).empty());
}

// A Shift-drag over a table set's plot lists the sample's records under it
// and gives the rectangle of its X and Y columns, with the set, for the
// marker to count the table's rows in and to send back.
TEST_F(TableSetTest, AMarkingDragGivesTheRectangleBesideTheSampleRecords)
{
	ASSERT_SERVERS_STARTED();
	SendTableSet(TableSet("fit_spread"));
	QVZoziRaze* plot = window->Plot();
	BRect bounds = plot->Bounds();
	BRect drag(bounds.Width() * 0.3f, bounds.Height() * 0.3f, bounds.Width() * 0.6f,
	           bounds.Height() * 0.7f);
	float xMax = 0, xMin = 0, yMax = 0, yMin = 0;
	plot->PosnToValue(drag, xMax, xMin, yMax, yMin);
	std::unique_ptr<BMessage> request;
	{
		LooperLock lock(window);
		request.reset(plot->MakeMarkingRequest(drag));
	}
	ASSERT_NE(request, nullptr);
	std::vector<SMarkedRange> ranges = MarkedRanges(*request);
	ASSERT_EQ(ranges.size(), 1u);
	EXPECT_EQ(ranges[0].set.table, "fit_spread");
	EXPECT_EQ(ranges[0].set.url, ClickHouseServers::Get().First().Url());
	const STableRange& range = ranges[0].range;
	EXPECT_EQ(range.field, "x");
	EXPECT_EQ(range.yField, "y");
	EXPECT_EQ(range.low, xMin);
	EXPECT_EQ(range.high, xMax);
	EXPECT_EQ(range.yLow, yMin);
	EXPECT_EQ(range.yHigh, yMax);
	std::multiset<std::string> inside;
	for (int number = 0; number < kRows; number++) {
		float x = XOf(number), y = YOf(number);
		if (x >= xMin && x <= xMax && y >= yMin && y <= yMax)
			inside.insert(std::to_string(number));
	}
	EXPECT_FALSE(inside.empty());
	EXPECT_EQ(RequestedNames(*request), inside);
}

// A table set's own number of points drawn; a query over the set's time
// limit is cancelled, told in one alert, and the box says so.
TEST_F(TableSetTest, TheSetSaysHowManyPointsAndHowLongAQueryMayRun)
{
	ASSERT_SERVERS_STARTED();
	STableSet few = TableSet("fit");
	few.points = 500;
	SendTableSet(few);
	EXPECT_LE(app->DataSet(0)->NumRecords(), 500);
	EXPECT_GT(app->DataSet(0)->NumRecords(), 400);
	EXPECT_EQ(Regression(0)->PointsIn(), kRows) << "the figures are the whole table's";

	AlertRecorder recorder;
	STableSet slow = TableSet("fit_slow");
	slow.timeLimit = 1;
	SendTableSet(slow);
	ASSERT_EQ(recorder.alerts.size(), 1u);
	const std::string& text = recorder.alerts[0].text;
	EXPECT_EQ(text.rfind("clickhouse 127.0.0.1:", 0), 0u) << text;
	EXPECT_NE(text.find(" 1 s; the query was cancelled"), std::string::npos) << text;
	EXPECT_EQ(app->DisplayData(1)->TableNote().rfind("Not computed: clickhouse", 0), 0u);
}

TEST_F(TableSetTest, ATableThatIsNotThereIsOneAlertNamingTheServer)
{
	ASSERT_SERVERS_STARTED();
	AlertRecorder recorder;
	SendTableSet(TableSet("no_such_table"));
	ASSERT_EQ(recorder.alerts.size(), 1u);
	const std::string& text = recorder.alerts[0].text;
	EXPECT_EQ(text.rfind("clickhouse 127.0.0.1:", 0), 0u) << text;
	EXPECT_NE(text.find("no_such_table"), std::string::npos) << text;
	EXPECT_EQ(app->DisplayData(0)->TableNote().rfind("Not computed: ", 0), 0u);
}

} // namespace
