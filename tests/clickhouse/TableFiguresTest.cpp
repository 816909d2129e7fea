// A column's figures from the server against the same values held as a
// sample in memory: on one server, over two shards, with a filter, with an
// odd and an even count.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "services/clickhouse/TableFigures.h"
#include "stats/KSDistribution.h"
#include "tests/common/ClickHouseServers.h"

namespace {

// Row `number`'s value: distinct eighths up to 250.25 in a scrambled order, every
// thirteenth NULL.
bool HasValue(int number)
{
	// Row 0 is NULL too. Rows 0 to 2000 hold 154 multiples of 13, so 2001 rows give 1847 values,
	// an odd count, and 2000 rows give 1846, an even one.
	return number % 13 != 0;
}

double ValueOf(int number)
{
	// 2003 is prime and does not divide 7919, so rows 0 to 2002 all get different remainders. Row
	// 1 gives 7919 % 2003 = 1910, hence 238.75. A float holds eighths of this size exactly.
	return double((number * 7919) % 2003) / 8.0;
}

class TableFiguresTest : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ClickHouseServers& servers = ClickHouseServers::Get();
		if (!servers.Started())
			return;
		const std::string columns =
		    "(number UInt32, value Nullable(Float64)) ENGINE = MergeTree ORDER BY number";
		// HasValue and ValueOf again, in SQL. Change both together, or the two sides no longer
		// hold the same rows.
		const std::string rows = "SELECT toUInt32(number), if(number % 13 = 0, NULL, "
		                         "((number * 7919) % 2003) / 8) FROM system.numbers ";
		servers.Run("CREATE TABLE sample " + columns);
		servers.Run("INSERT INTO sample " + rows + "LIMIT 2001");
		for (ClickHouseServer* server : {&servers.First(), &servers.Second()})
			servers.Run("CREATE TABLE sample_part " + columns, server);
		servers.Run("INSERT INTO sample_part " + rows + "LIMIT 1200", &servers.First());
		// LIMIT 800 OFFSET 1200 takes rows 1200 to 1999, so no row is on both shards and together
		// they hold rows 0 to 1999.
		servers.Run("INSERT INTO sample_part " + rows + "LIMIT 800 OFFSET 1200", &servers.Second());
		servers.Run("CREATE TABLE sample_spread AS sample_part "
		            "ENGINE = Distributed(shards, default, sample_part)");
	}
};

TEST_F(TableFiguresTest, TheServersFiguresAreThoseOfTheSampleInMemory)
{
	ASSERT_SERVERS_STARTED();
	const struct
	{
		const char* table;
		int rows;
		const char* filter;
		// The filter's condition again in C++, for the sample in memory; the two must select the
		// same rows.
		bool (*keep)(int);
	} cases[] = {
	    {"sample", 2001, "", [](int) { return true; }},
	    {"sample_spread", 2000, "", [](int) { return true; }},
	    {"sample_spread", 2000, "number >= 1000 AND number % 3 != 1",
	     [](int number) { return number >= 1000 && number % 3 != 1; }},
	};
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	for (const auto& test : cases) {
		SCOPED_TRACE(std::string(test.table) + " " + test.filter);
		std::vector<SDistData> values;
		for (int number = 0; number < test.rows; number++) {
			if (HasValue(number) && test.keep(number))
				values.push_back({float(ValueOf(number)), {0, 0, 0, 0}});
		}
		std::sort(values.begin(), values.end(),
		          [](const SDistData& a, const SDistData& b) { return a.value < b.value; });
		KSDistribution memory;
		// The array goes over by pointer; `values` is declared before `memory` and so outlives it.
		memory.SetData(values.data(), long(values.size()));

		// Exact quantiles over every row, and the positions narrowed down
		// first: to ranges of at most 3 rows, or of one value each.
		for (int64 exactRows : {int64(1) << 22, int64(3), int64(0)}) {
			SCOPED_TRACE(exactRows);
			// New for each limit, so a figure left over from the last pass cannot satisfy the
			// checks.
			STableFigures figures;
			std::string whyNot;
			ASSERT_TRUE(ComputeTableFigures(client, test.table, "value", test.filter, &figures,
			                                &whyNot, exactRows))
			    << whyNot;
			// The sample holds floats, so the server's figures are narrowed to float before they
			// are compared.
			EXPECT_EQ(figures.count, memory.Points());
			EXPECT_EQ(float(figures.minimum), memory.Min());
			EXPECT_EQ(float(figures.maximum), memory.Max());
			// Mean and deviation come out of sums whose rounding depends on the order of adding,
			// so they may differ in the last bits. The figures picked from the values themselves
			// must match exactly.
			EXPECT_FLOAT_EQ(float(figures.mean), memory.MeanValue());
			EXPECT_FLOAT_EQ(float(figures.deviation), memory.StdDeviation());
			EXPECT_EQ(float(figures.median), memory.MedianValue());
			for (size_t i = 0; i < kFigurePercents.size(); i++)
				EXPECT_EQ(float(figures.percentiles[i]),
				          memory.ValueAtPercentile(kFigurePercents[i]))
				    << kFigurePercents[i] << "%";
		}
	}
}

TEST_F(TableFiguresTest, AFaultIsTheServersReason)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseClient client(ClickHouseServers::Get().First().Server());
	const struct
	{
		const char* column;
		const char* filter;
		const char* reason;
	} cases[] = {
	    {"nothing", "", "Unknown identifier: nothing"},
	    {"value", "number > 99999", "no row has a value in `value`"},
	    {"value", "1; DROP TABLE sample", "--where: holds a ';'"},
	};
	for (const auto& test : cases) {
		STableFigures figures;
		std::string whyNot;
		EXPECT_FALSE(
		    ComputeTableFigures(client, "sample", test.column, test.filter, &figures, &whyNot));
		// Searching backwards from position 0 can only match at the very start, so this asks
		// whether the reason begins with the expected text.
		EXPECT_EQ(whyNot.rfind(test.reason, 0), 0u) << whyNot;
	}
}

} // namespace
