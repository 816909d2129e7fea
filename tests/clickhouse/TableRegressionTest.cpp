// A table's regression from the server's sums against the same rows fed to a
// regression in memory, compared as the table prints them: on one server and
// over two shards, with a filter and with ranges left out. The sample drawn
// from a table, and the rows counted inside a range.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "fitchart/model/RegressionTexts.h"
#include "services/clickhouse/TableRegression.h"
#include "stats/KSLinearRegr.h"
#include "tests/common/ClickHouseServers.h"

namespace {

// The two shards' LIMITs, 1800 and 1200, must add up to this, since the spread table is compared
// with the same rows.
constexpr int kRows = 3000;

// Row `number`'s values, as the tables' SQL makes them: X far from zero with a
// small spread, every seventeenth NULL; Y about 3 X, every twenty-third too
// large for a float.
double XOf(int number)
{
	// Runs from 5000 to 5125.125 in sixteenths, which a float holds exactly. Row 1 gives 5000 +
	// 1910 / 16 = 5119.375. The remainders start over after 2003 rows, so some X values occur
	// twice.
	return 5000 + double((int64(number) * 7919) % 2003) / 16;
}

double YOf(int number)
{
	// A float ends near 3.4e38, so this turns into infinity there and Pairs drops the row. The
	// server's Float64 column holds it as an ordinary number, so the query has to leave it out for
	// the counts to agree.
	if (number % 23 == 0)
		return 1e39;
	// The last two terms scatter Y from 50 below to 50.8 above 3 X. Row 1: 3 * 5119.375 + 802 / 10
	// - 50 = 15388.325.
	return 3 * XOf(number) + double((int64(number) * 104729) % 1009) / 10 - 50;
}

bool HasX(int number)
{
	return number % 17 != 0;
}

struct SPair
{
	int number;
	float x;
	float y;
};

// The rows as a set in memory holds them: floats, finite ones only.
std::vector<SPair> Pairs(int from, int to)
{
	// Rows `from` up to but not including `to`. Of rows 0 to 2999, 177 have no X, 131 have too
	// large a Y and 8 have both, which leaves 2700 pairs.
	std::vector<SPair> pairs;
	for (int number = from; number < to; number++) {
		float x = float(XOf(number)), y = float(YOf(number));
		if (HasX(number) && std::isfinite(x) && std::isfinite(y))
			pairs.push_back({number, x, y});
	}
	return pairs;
}

bool Inside(const SPair& pair, const std::vector<SColumnRange>& ranges)
{
	// A row must lie in all the ranges, bounds included, so two ranges make a rectangle. An empty
	// list takes in every row.
	for (const SColumnRange& range : ranges) {
		// Any column name other than "x" is taken as Y.
		float value = range.column == "x" ? pair.x : pair.y;
		if (!(value >= range.low && value <= range.high))
			return false;
	}
	return true;
}

// Every line of the printed table.
std::vector<std::string> Printed(const KSLinearRegr& regression)
{
	// Comparing the printed texts lets the two sides differ in the last bits, as sums added in
	// another order do, but not in anything a reader would see. Both sides get the same name, so
	// it cannot cause a difference.
	SRegressionTexts texts = RegressionTexts(regression, "t");
	return {texts.pointsUsed,
	        texts.meanX,
	        texts.sdX,
	        texts.meanY,
	        texts.sdY,
	        texts.slope,
	        texts.intercept,
	        texts.sdSlope,
	        texts.sdIntercept,
	        texts.stdError,
	        texts.stdErrorPercent,
	        texts.r,
	        texts.t,
	        texts.p};
}

class TableRegressionTest : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ClickHouseServers& servers = ClickHouseServers::Get();
		if (!servers.Started())
			return;
		const std::string columns = "(number UInt32, x Nullable(Float64), y Float64) "
		                            "ENGINE = MergeTree ORDER BY number";
		// XOf, YOf and HasX in SQL, with the same multipliers, divisors and NULL rule; the
		// expected figures hold only while both forms agree.
		const std::string rows =
		    "SELECT toUInt32(number), if(number % 17 = 0, NULL, 5000 + ((number * 7919) % 2003) / "
		    "16), if(number % 23 = 0, 1e39, 3 * (5000 + ((number * 7919) % 2003) / 16) + "
		    "((number * 104729) % 1009) / 10 - 50) FROM system.numbers ";
		servers.Run("CREATE TABLE pairs " + columns);
		servers.Run("INSERT INTO pairs " + rows + "LIMIT " + std::to_string(kRows));
		for (ClickHouseServer* server : {&servers.First(), &servers.Second()})
			servers.Run("CREATE TABLE pairs_part " + columns, server);
		servers.Run("INSERT INTO pairs_part " + rows + "LIMIT 1800", &servers.First());
		servers.Run("INSERT INTO pairs_part " + rows + "LIMIT 1200 OFFSET 1800", &servers.Second());
		servers.Run("CREATE TABLE pairs_spread AS pairs_part "
		            "ENGINE = Distributed(shards, default, pairs_part)");
	}

	// A query over the columns all the tables here share. The key is the row number, which is
	// different in every row and lets a test trace a sampled point back to XOf and YOf.
	static STableQuery Query(const char* table, const char* filter = "")
	{
		STableQuery query;
		query.table = table;
		query.x = "x";
		query.y = "y";
		query.key = "number";
		query.filter = filter;
		return query;
	}
};

TEST_F(TableRegressionTest, TheServersFiguresPrintAsTheSameRowsInMemory)
{
	ASSERT_SERVERS_STARTED();
	const std::vector<SColumnRange> band = {{"x", 5010, 5040.5}};
	// At X = 5100 the rows' Y runs from 15250 to 15350.8, so the upper Y bound cuts off some rows
	// that the X range alone would take. The lower bound cuts none, as Y is at least 15100 from X
	// = 5050 on.
	const std::vector<SColumnRange> rectangle = {{"x", 5050, 5100}, {"y", 15000, 15300}};
	// Lies wholly within the rectangle: for X up to 5070, Y stays at or below 15260.8. As an
	// `unless` it therefore gives back every row it covers.
	const std::vector<SColumnRange> band2 = {{"x", 5060, 5070}};
	const struct
	{
		const char* table;
		const char* filter;
		bool (*keep)(int);
		std::vector<SExcludedRows> excluded;
	} cases[] = {
	    {"pairs", "", [](int) { return true; }, {}},
	    {"pairs_spread", "", [](int) { return true; }, {}},
	    {"pairs_spread", "number % 3 != 1", [](int number) { return number % 3 != 1; }, {}},
	    {"pairs", "", [](int) { return true; }, {{band}}},
	    {"pairs_spread", "", [](int) { return true; }, {{band}, {rectangle}}},
	    // A rectangle suppressed, a band across it marked after.
	    {"pairs_spread", "", [](int) { return true; }, {{rectangle, {band2}}}},
	};
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	for (const auto& test : cases) {
		SCOPED_TRACE(std::string(test.table) + " " + test.filter + " excluding " +
		             std::to_string(test.excluded.size()));
		KSLinearRegr memory;
		for (const SPair& pair : Pairs(0, kRows)) {
			bool out = std::any_of(
			    test.excluded.begin(), test.excluded.end(), [&](const SExcludedRows& rows) {
				    // A row is out when it lies in the ranges of `inside` and in none of the
				    // `unless` lists. With the rectangle and band2, a row at X 5055, Y 15165 is
				    // out, but one at X 5065, Y 15200 stays.
				    return Inside(pair, rows.inside) &&
				           std::none_of(rows.unless.begin(), rows.unless.end(),
				                        [&](const auto& unless) { return Inside(pair, unless); });
			    });
			if (test.keep(pair.number) && !out)
				memory.AddData(pair.x, pair.y);
		}
		// Has to follow the last AddData and come before any figure is read, as it does for the
		// table's regression below.
		memory.CalcRegression();

		STableQuery query = Query(test.table, test.filter);
		query.excluded = test.excluded;
		STableSums sums;
		std::string whyNot;
		ASSERT_TRUE(ComputeTableSums(client, query, &sums, &whyNot)) << whyNot;
		KSLinearRegr table;
		// The sums go over together with the shifts they belong to. Plain squares of X reach about
		// 26 million, while the square of the distance between two X values stays below 15,700, so
		// unshifted sums would spend most of their digits on the offset.
		table.SetShiftedSums(sums.count, sums.shiftX, sums.shiftY, sums.sumX, sums.sumY, sums.sumXX,
		                     sums.sumYY, sums.sumXY);
		table.CalcRegression();
		EXPECT_EQ(table.PointsIn(), memory.PointsIn());
		EXPECT_TRUE(table.ProbabilityValid());
		EXPECT_EQ(Printed(table), Printed(memory));
		// The correlation is also compared as a number, because its text shows only the digits
		// printed.
		EXPECT_NEAR(table.CorrelRValue(), memory.CorrelRValue(), 1e-6);
	}
}

TEST_F(TableRegressionTest, NoRowLeftGivesAnEmptyRegression)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	STableQuery query = Query("pairs", "number > 99999");
	STableSums sums;
	std::string whyNot;
	// No matching row is a success with a count of zero here, whereas ComputeTableFigures reports
	// it as a fault.
	ASSERT_TRUE(ComputeTableSums(client, query, &sums, &whyNot)) << whyNot;
	EXPECT_EQ(sums.count, 0);
}

// The sample is at most the points asked for, the same rows every time and
// on every server layout, from the rows that count; with room for all, all.
TEST_F(TableRegressionTest, TheSampleIsTheSameRowsEveryTime)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	const std::vector<SPair> pairs = Pairs(0, kRows);
	int64 rows = 0;
	std::string whyNot;
	ASSERT_TRUE(CountTableRows(client, Query("pairs"), &rows, &whyNot)) << whyNot;
	// 2700 of the 3000 rows: those without an X or with a Y beyond a float do not count.
	EXPECT_EQ(rows, int64(pairs.size()));

	std::vector<STablePoint> first, again, spread, all;
	ASSERT_TRUE(ReadTableSample(client, Query("pairs"), rows, 500, &first, &whyNot)) << whyNot;
	ASSERT_TRUE(ReadTableSample(client, Query("pairs"), rows, 500, &again, &whyNot)) << whyNot;
	ASSERT_TRUE(ReadTableSample(client, Query("pairs_spread"), rows, 500, &spread, &whyNot))
	    << whyNot;
	ASSERT_TRUE(ReadTableSample(client, Query("pairs"), rows, 100000, &all, &whyNot)) << whyNot;
	EXPECT_LE(first.size(), 500u);
	// The sample may fall short of the 500 asked for, but not by 100 or more.
	EXPECT_GT(first.size(), 400u);
	EXPECT_EQ(all.size(), pairs.size());
	auto keysOf = [](const std::vector<STablePoint>& sample) {
		std::vector<std::string> keys;
		for (const STablePoint& point : sample)
			keys.push_back(point.key);
		return keys;
	};
	// The keys are compared as lists, so the points must also come in the same order.
	EXPECT_EQ(keysOf(first), keysOf(again));
	EXPECT_EQ(keysOf(first), keysOf(spread));
	const std::vector<std::string> firstKeys = keysOf(first);
	// A set drops repeats, so equal sizes mean that no row was drawn twice.
	std::set<std::string> distinct(firstKeys.begin(), firstKeys.end());
	EXPECT_EQ(distinct.size(), first.size());
	for (const STablePoint& point : first) {
		int number = std::stoi(point.key);
		EXPECT_EQ(point.x, float(XOf(number))) << number;
		EXPECT_EQ(point.y, float(YOf(number))) << number;
	}
}

TEST_F(TableRegressionTest, RowsInsideARangeAreCounted)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	const std::vector<SColumnRange> rectangle = {{"x", 5050, 5100}, {"y", 15000, 15300}};
	const std::vector<SPair> pairs = Pairs(0, kRows);
	int64 expected = std::count_if(pairs.begin(), pairs.end(),
	                               [&](const SPair& pair) { return Inside(pair, rectangle); });
	// With nothing in the rectangle, a count that was always zero would pass.
	ASSERT_GT(expected, 0);
	int64 rows = 0;
	std::string whyNot;
	ASSERT_TRUE(CountRowsInside(client, Query("pairs_spread"), rectangle, &rows, &whyNot))
	    << whyNot;
	EXPECT_EQ(rows, expected);
}

TEST_F(TableRegressionTest, AFaultIsTheServersReason)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	STableQuery query = Query("pairs");
	query.y = "nothing";
	STableSums sums;
	std::string whyNot;
	EXPECT_FALSE(ComputeTableSums(client, query, &sums, &whyNot));
	EXPECT_NE(whyNot.find("nothing"), std::string::npos) << whyNot;
	// A whole new query, so Y is a real column again and the fault can only be the table. The
	// first reason does not hold this name, so a `whyNot` left unchanged would fail the check.
	query = Query("no_such_table");
	EXPECT_FALSE(ComputeTableSums(client, query, &sums, &whyNot));
	EXPECT_NE(whyNot.find("no_such_table"), std::string::npos) << whyNot;
}

} // namespace
