// A set that lives in a table against the same rows held as a set in
// memory, on a server of the test's own and over two shards: the box's
// texts, the automatic and a chosen group width, every group's ends and
// count, and the percentile curve's points. The values are chosen to lie on
// group boundaries, where float and double part ways.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datamodel/QVData.h"
#include "freqchart/model/DistGrouping.h"
#include "freqchart/model/DistributionTexts.h"
#include "graph/KGGraphAxis.h"
#include "stats/KMProbits.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/MarkedRange.h"
#include "services/clickhouse/TableRegression.h"
#include "tests/common/ClickHouseServers.h"
#include "tests/common/SetBuilder.h"

namespace {

class TableDistTest : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ClickHouseServers& servers = ClickHouseServers::Get();
		if (!servers.Started())
			return;
		// tenths: 0.0 … 99.9, each on a boundary of a width of 0.1, and a
		// NULL and a NaN among them; spread: a skewed spread of eighths,
		// half of it on each shard; whole: integers 0 … 64 as often as each
		// is a square's remainder, each on a bound of the automatic width's
		// trials, in groups.
		const std::string columns = "(n UInt32, v Nullable(Float64), g String) ENGINE = MergeTree "
		                            "ORDER BY n";
		servers.Run("CREATE TABLE tenths " + columns);
		servers.Run("INSERT INTO tenths SELECT toUInt32(number), if(number = 7, NULL, if(number = "
		            "11, nan, (number % 1000) / 10)), 'a' FROM system.numbers LIMIT 3001");
		for (ClickHouseServer* server : {&servers.First(), &servers.Second()})
			servers.Run("CREATE TABLE spread_part " + columns, server);
		const std::string spread = "SELECT toUInt32(number), pow(((number * 7919) % 4001) / 8, "
		                           "1.5) / 100, if(number % 3 = 0, 'x', 'y') FROM system.numbers ";
		servers.Run("INSERT INTO spread_part " + spread + "LIMIT 2500", &servers.First());
		servers.Run("INSERT INTO spread_part " + spread + "LIMIT 2500 OFFSET 2500",
		            &servers.Second());
		servers.Run("CREATE TABLE spread AS spread_part "
		            "ENGINE = Distributed(shards, default, spread_part)");
		servers.Run("CREATE TABLE whole " + columns);
		servers.Run("INSERT INTO whole SELECT toUInt32(number), (number * number) % 65, "
		            "if(number < 640, 'p', 'q') FROM system.numbers LIMIT 1000");
	}

	void SetUp() override { ASSERT_SERVERS_STARTED(); }

	static STableSet Table(const std::string& table, const std::string& where = "",
	                       const std::string& by = "", const std::string& value = "")
	{
		STableSet set;
		set.url = ClickHouseServers::Get().First().Url();
		set.table = table;
		set.name = "Trial";
		set.x = "v";
		set.where = where;
		set.by = by;
		set.byValue = value;
		return set;
	}

	// The set with its ranges, each of `status` over `v`.
	static STableSet WithRanges(STableSet set, const std::vector<STableRange>& ranges)
	{
		set.ranges = ranges;
		return set;
	}

	// The rows of the table set as the importer would bring them, less those
	// its ranges suppress or delete.
	static QVData* InMemory(const STableSet& set)
	{
		std::string filter = CountedRowsFilter(set);
		std::string answer, whyNot;
		EXPECT_TRUE(ClickHouseServers::Get().First().Execute(
		    "SELECT toFloat64(v) FROM " + set.table + (filter.empty() ? "" : " WHERE " + filter) +
		        " FORMAT TabSeparated",
		    &whyNot, &answer))
		    << whyNot;
		std::vector<Row> rows;
		size_t start = 0;
		while (start < answer.size()) {
			size_t end = answer.find('\n', start);
			std::string cell = answer.substr(start, end - start);
			start = end + 1;
			if (cell == "\\N")
				continue;
			rows.push_back({{float(strtod(cell.c_str(), nullptr))}});
		}
		return MakeSet(1, rows);
	}
};

std::string WithoutTime(std::string text)
{
	size_t at = text.find(", COMPUTED ");
	return at == std::string::npos ? text : text.substr(0, at);
}

TEST_F(TableDistTest, ATableSetsFiguresAndGroupsAreThoseOfItsRowsInMemory)
{
	const struct
	{
		const char* what;
		STableSet table;
		float width;
	} cases[] = {
	    {"tenths, automatic width", Table("tenths"), 0},
	    {"tenths, every value on a boundary", Table("tenths"), 0.1f},
	    {"tenths, a filter", Table("tenths", "n < 1700 OR n > 2900"), 0.3f},
	    {"over two shards", Table("spread"), 0},
	    {"over two shards, chosen width", Table("spread"), 0.7f},
	    {"over two shards, a group", Table("spread", "", "g", "x"), 0},
	    {"the integers 0 to 64", Table("whole"), 0},
	    {"the integers, a group and a filter", Table("whole", "n % 2 = 1", "g", "q"), 2},
	    {"tenths, a band suppressed and part of it marked after",
	     WithRanges(Table("tenths"),
	                {{"v", 20, 30.5, eDataSuppressed}, {"v", 25, 26, eDataMarked}}),
	     0},
	    {"over two shards, a group, a band deleted",
	     WithRanges(Table("spread", "", "g", "y"), {{"v", 1, 2.5, eDataDeleted}}), 0.2f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		QVDistSets memory, table;
		memory.AddSet(InMemory(c.table));
		table.AddTableSet(c.table);
		KGGraphAxis memoryAxis, tableAxis;
		SGrouping memoryGrouping, tableGrouping;
		std::string whyNot;
		ASSERT_TRUE(SettleSets(memory, &memoryAxis, c.width, &memoryGrouping, &whyNot));
		ASSERT_TRUE(SettleSets(table, &tableAxis, c.width, &tableGrouping, &whyNot)) << whyNot;
		EXPECT_EQ(tableGrouping.width, memoryGrouping.width);
		EXPECT_EQ(tableGrouping.largestGroup, memoryGrouping.largestGroup);

		const QVDistData* inMemory = memory.DisplayData(0);
		const QVDistData* inTable = table.DisplayData(0);
		SDistributionTexts expected = DistributionTexts(inMemory->DistributionData());
		SDistributionTexts shown = DistributionTexts(inTable->DistributionData());
		for (size_t row = 0; row < expected.left.size(); row++) {
			EXPECT_EQ(WithoutTime(shown.left[row]), expected.left[row]);
			EXPECT_EQ(shown.right[row], expected.right[row]);
		}
		EXPECT_NE(shown.left[3].find(", COMPUTED "), std::string::npos);
		EXPECT_EQ(shown.deviation, expected.deviation);

		// The automatic width's trials, each from the smallest value.
		SDataRange range = PlotRange({inMemory->Min(), inMemory->Max()});
		float trial = (range.maximum - range.minimum) / 64;
		for (int t = 0; t < 7 && c.width == 0; t++, trial = trial * 2)
			EXPECT_EQ(inTable->MaxGroupSize(trial), inMemory->MaxGroupSize(trial)) << trial;

		ASSERT_EQ(inTable->NumGroups(), inMemory->NumGroups());
		for (long k = 0; k < inMemory->NumGroups(); k++) {
			const DistGroup* want = inMemory->GroupInfo(k);
			const DistGroup* got = inTable->GroupInfo(k);
			EXPECT_EQ(got->Beginning(), want->Beginning()) << k;
			EXPECT_EQ(got->End(), want->End()) << k;
			EXPECT_EQ(got->Points(), want->Points())
			    << "group " << k << " (" << want->Beginning() << ", " << want->End() << "]";
		}
	}
}

// Every point of the table's curve is a point of the curve of the same
// values in memory: the percentage of them at or below its value.
TEST_F(TableDistTest, TheCurvesPointsLieOnTheCurveInMemory)
{
	QVDistSets memory, table;
	memory.AddSet(InMemory(Table("tenths")));
	table.AddTableSet(Table("tenths"));
	KGGraphAxis axis;
	SGrouping grouping;
	std::string whyNot;
	ASSERT_TRUE(SettleSets(memory, &axis, 0, &grouping, &whyNot));
	ASSERT_TRUE(SettleSets(table, &axis, 0, &grouping, &whyNot)) << whyNot;
	QVDistData* inTable = table.DisplayData(0);
	const QVDistData* inMemory = memory.DisplayData(0);
	const long count = inMemory->DataPoints();
	std::vector<float> values;
	for (long i = 0; i < count; i++) {
		float value = 0;
		bool marked = false;
		inMemory->Value(i, value, marked);
		values.push_back(value);
	}
	// Steps of a tenth end on values (in float); the span begins below the
	// smallest.
	for (bool probit : {false, true}) {
		SCOPED_TRACE(probit ? "probit" : "percentile");
		std::vector<std::pair<float, float>> points;
		// The probit curve takes the percentile curve's counts.
		EXPECT_EQ(inTable->TableCurve(probit, -5, 105, 1100, &points), probit);
		std::vector<STableQuestions> questions = TakeTableQuestions(table);
		TableAnswering answering;
		ASSERT_TRUE(answering.Answer(&questions, &whyNot)) << whyNot;
		TakeTableAnswers(table, std::move(questions), 0);
		ASSERT_TRUE(inTable->TableCurve(probit, -5, 105, 1100, &points));
		ASSERT_GT(points.size(), probit ? 990u : 1000u);
		for (const auto& [x, y] : points) {
			long below = std::upper_bound(values.begin(), values.end(), x) - values.begin();
			ASSERT_GT(below, 0) << x;
			float percent = 0, want = 0;
			inMemory->Percentile(below - 1, percent);
			want = percent;
			if (probit) {
				ASSERT_TRUE(KMProbits::Probit(percent, want));
				want -= 5;
			}
			EXPECT_EQ(y, want) << x;
		}
	}
}

// A table or column that is not there, or not numbers, is the server's
// reason with the server's and the table's name; the set waits no more.
TEST_F(TableDistTest, AFaultNamesTheServerAndTheTable)
{
	STableSet noColumn = Table("tenths");
	noColumn.x = "w";
	STableSet text = Table("tenths");
	text.x = "g";
	STableSet down = Table("tenths");
	down.url = "http://127.0.0.1:1";
	const std::string server = TableSetServerName(Table("tenths"));
	const struct
	{
		STableSet table;
		std::string reason;
	} cases[] = {
	    {Table("nowhere"), server + ": table nowhere: Table default.nowhere doesn't exist."},
	    {noColumn, server + ": table tenths: the table tenths has no column `w`"},
	    {text, server + ": table tenths: the column `g` holds String, not numbers"},
	    {down, "clickhouse 127.0.0.1:1: table tenths: cannot connect: "},
	};
	for (const auto& c : cases) {
		QVDistSets sets;
		sets.AddTableSet(c.table);
		KGGraphAxis axis;
		SGrouping grouping;
		std::string whyNot;
		EXPECT_FALSE(SettleSets(sets, &axis, 0, &grouping, &whyNot));
		EXPECT_EQ(whyNot.substr(0, c.reason.size()), c.reason) << whyNot;
		EXPECT_FALSE(sets.DisplayData(0)->DistributionData()->ValidDistribution());
		EXPECT_FALSE(sets.DisplayData(0)->Table()->Waiting());
	}
}

// A marks message's range reaches the table sets of its table only; the
// set is then asked again, and Unsuppress drops the range: the figures are
// those from before, exactly.
TEST_F(TableDistTest, ARangeFromAMarksMessageIsTakenAndUnsuppressGivesTheRowsBack)
{
	QVDistSets sets;
	sets.AddTableSet(Table("tenths"));
	sets.AddTableSet(Table("whole"));
	KGGraphAxis axis;
	SGrouping grouping;
	std::string whyNot;
	ASSERT_TRUE(SettleSets(sets, &axis, 0, &grouping, &whyNot)) << whyNot;
	const int64 before = sets.DisplayData(0)->Table()->Count();

	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataSuppressed);
	marks.AddInt32(kMarkColorField, 0);
	STableSet dragged = Table("tenths");
	AddMarkedRange({dragged, {"v", 10, 19.95, 0, 0, "n", 0, 1500}}, &marks);
	EXPECT_TRUE(sets.TakeMarkedRanges(marks));
	EXPECT_TRUE(sets.HasStatus(eDataSuppressed)) << "Unsuppress is offered";
	EXPECT_EQ(sets.DisplayData(0)->Table()->Set().ranges.size(), 1u);
	EXPECT_TRUE(sets.DisplayData(1)->Table()->Set().ranges.empty()) << "another table";
	sets.DisplayData(0)->Table()->Forget();
	ASSERT_TRUE(SettleSets(sets, &axis, 0, &grouping, &whyNot)) << whyNot;
	// v from 10 to 19.9 in the first 1,500 rows: 100 values each time the
	// tenths come round, in two rounds (rows 100 … 199 and 1,100 … 1,199).
	EXPECT_EQ(sets.DisplayData(0)->Table()->Count(), before - 200);

	EXPECT_TRUE(sets.ClearStatus(eDataSuppressed));
	EXPECT_FALSE(sets.HasStatus(eDataSuppressed));
	sets.DisplayData(0)->Table()->Forget();
	ASSERT_TRUE(SettleSets(sets, &axis, 0, &grouping, &whyNot)) << whyNot;
	EXPECT_EQ(sets.DisplayData(0)->Table()->Count(), before);
}

} // namespace

namespace {

// Answers asked for before a range changed the set's rows are not taken:
// they are about other rows.
TEST_F(TableDistTest, AnswersAboutRowsARangeChangedSinceAreNotTaken)
{
	QVDistSets sets;
	sets.AddTableSet(Table("tenths"));
	KGGraphAxis axis;
	RegroupSets(sets, &axis, RecalculateSets(sets), 0);
	std::vector<STableQuestions> questions = TakeTableQuestions(sets);
	ASSERT_EQ(questions.size(), 1u);
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataSuppressed);
	AddMarkedRange({Table("tenths"), {"v", 10, 20, 0, 0}}, &marks);
	ASSERT_TRUE(sets.TakeMarkedRanges(marks));
	TableAnswering answering;
	std::string whyNot;
	ASSERT_TRUE(answering.Answer(&questions, &whyNot)) << whyNot;
	TakeTableAnswers(sets, std::move(questions), 0);
	EXPECT_FALSE(sets.DisplayData(0)->Table()->HasFigures());
}

} // namespace
