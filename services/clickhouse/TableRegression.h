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
#include "services/clickhouse/TableSet.h"

// The rows whose `column` lies from `low` to `high`, both ends in.
struct SColumnRange
{
	std::string column;
	double low = 0;
	double high = 0;
};

// Rows inside every range of `inside` (a band of X, or a rectangle of X and
// Y) but inside none of the ranges of `unless` (each again every range of
// it): the rows a suppression covers that a later mark gave back.
struct SExcludedRows
{
	std::vector<SColumnRange> inside;
	std::vector<std::vector<SColumnRange>> unless = {};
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
	// Rows any of these holds leave the figures.
	std::vector<SExcludedRows> excluded;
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
std::string RangeCondition(const std::vector<SColumnRange>& ranges);

// The rows that count, before any range: finite values that pass the filter.
bool CountTableRows(ClickHouseClient& client, const STableQuery& query, int64* rows,
                    std::string* whyNot);
// The rows that pass the filter, whatever their values: the table's count
// without a filter, which a server keeps for a stored table without reading
// it; enough to size a sample by.
bool CountFilteredRows(ClickHouseClient& client, const STableQuery& query, int64* rows,
                       std::string* whyNot);
// The sums over the rows that count and lie in no excluded range; a count of
// 0 when none does.
bool ComputeTableSums(ClickHouseClient& client, const STableQuery& query, STableSums* sums,
                      std::string* whyNot);
// At most `points` of the `rows` rows that pass the filter (ranges aside: a
// plot draws excluded rows too), the same ones every time: those whose key's
// hash is smallest, less those without both values.
bool ReadTableSample(ClickHouseClient& client, const STableQuery& query, int64 rows, int64 points,
                     std::vector<STablePoint>* sample, std::string* whyNot);
// How many rows that pass the filter lie inside every range of `inside`.
bool CountRowsInside(ClickHouseClient& client, const STableQuery& query,
                     const std::vector<SColumnRange>& inside, int64* rows, std::string* whyNot);

// The set's filter and group with its suppressed and deleted ranges left out
// (TableQueryOf), as one expression for any query over the rows that count;
// empty for every row of the table.
std::string CountedRowsFilter(const STableSet& set);

// The columns a range spans, both when it is a rectangle.
std::vector<SColumnRange> RangeSpan(const STableRange& range);
// The rows of a table set: its filter and group; the suppressed and deleted
// ranges, save where a later range marks them, leave the figures.
STableQuery TableQueryOf(const STableSet& set);
