// What fitchart asks of a table on the server: the sums its regression is
// worked out from, over every row that counts, and a sample of the rows to
// draw. Values are taken as a set in memory holds them, as 32-bit floats, and
// a row counts when both its values are finite (a NULL is no value), it
// passes the user's filter and lies in no excluded range. A range is built
// from quoted names and numbers only, never from text given.
#pragma once

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"
#include "services/clickhouse/ClickHouseClient.h"

// The rows whose `column` lies from `low` to `high`, both ends in.
struct SValueRange
{
	std::string column;
	double low = 0;
	double high = 0;
};

// The rows of a table a plot shows. `key` may be empty: the rows are then
// told apart by their values.
struct STableQuery
{
	std::string table;
	std::string x;
	std::string y;
	std::string key;
	// The user's own filter, already checked (CheckFilter); may be empty.
	std::string filter;
	// Rows inside any of these (each every range of it at once: a band of X,
	// or a rectangle of X and Y) leave the figures.
	std::vector<std::vector<SValueRange>> excluded;
};

// The regression's sums as KSLinearRegr keeps them: about a shift (a row of
// the table), so that values far from zero keep their spread.
struct STableSums
{
	int64 count = 0;
	double shiftX = 0;
	double shiftY = 0;
	double sumX = 0;
	double sumY = 0;
	double sumXX = 0;
	double sumYY = 0;
	double sumXY = 0;
};

struct STablePoint
{
	// The key column's value as text, or the row's values without a key.
	std::string key;
	float x = 0;
	float y = 0;
};

// "(toFloat32(…`x`…) >= 1.5 AND … <= 2.5 AND …)": a row inside every range.
std::string RangeCondition(const std::vector<SValueRange>& ranges);

// The rows that count, before any range: finite values that pass the filter.
bool CountTableRows(ClickHouseClient& client, const STableQuery& query, int64* rows,
                    std::string* whyNot);
// The sums over the rows that count and lie in no excluded range; a count of
// 0 when none does.
bool ComputeTableSums(ClickHouseClient& client, const STableQuery& query, STableSums* sums,
                      std::string* whyNot);
// At most `points` of the `rows` rows that pass the filter (ranges aside: a
// plot draws excluded rows too), the same ones every time: those whose key's
// hash is smallest.
bool ReadTableSample(ClickHouseClient& client, const STableQuery& query, int64 rows, int64 points,
                     std::vector<STablePoint>* sample, std::string* whyNot);
// How many rows that pass the filter lie inside every range of `inside`.
bool CountRowsInside(ClickHouseClient& client, const STableQuery& query,
                     const std::vector<SValueRange>& inside, int64* rows, std::string* whyNot);
