// The regression's sums in two small queries (a row to shift by, then every
// sum in one pass), and a sample drawn by the hash of each row's key.
#include "services/clickhouse/TableRegression.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "services/broadcast/EDataStatus.h"
#include "services/clickhouse/ClickHouseText.h"
#include "services/clickhouse/RowBinary.h"

namespace {

// A column's values as a set in memory holds them: a 32-bit float, NaN for
// NULL.
std::string ValueOf(const std::string& column)
{
	return "toFloat32(ifNull(toFloat64(" + QuoteIdentifier(column) + "), nan))";
}

// A number as the server reads it back to the same double.
std::string NumberText(double value)
{
	if (std::isnan(value))
		return "nan";
	if (std::isinf(value))
		return value > 0 ? "inf" : "-inf";
	char text[40];
	snprintf(text, sizeof(text), "%.17g", value);
	return text;
}

// The rows that count: both values finite, and the user's filter.
std::string KeptRows(const STableQuery& query)
{
	std::string kept = "isFinite(" + ValueOf(query.x) + ") AND isFinite(" + ValueOf(query.y) + ")";
	if (!query.filter.empty())
		kept += " AND (" + query.filter + ")";
	return kept;
}

std::string ExcludedRows(const STableQuery& query)
{
	std::string excluded;
	for (const SExcludedRows& rows : query.excluded) {
		excluded += " AND NOT (" + RangeCondition(rows.inside);
		for (const std::vector<SColumnRange>& unless : rows.unless)
			excluded += " AND NOT " + RangeCondition(unless);
		excluded += ")";
	}
	return excluded;
}

bool ReadNumbers(const std::string& answer, size_t count, std::vector<double>* numbers,
                 std::string* whyNot)
{
	std::istringstream stream(answer);
	std::string word;
	while (stream >> word)
		numbers->push_back(strtod(word.c_str(), nullptr));
	if (numbers->size() != count) {
		*whyNot = "the server's figures do not read: " + answer.substr(0, 60);
		return false;
	}
	return true;
}

bool ReadCount(ClickHouseClient& client, const std::string& sql, int64* rows, std::string* whyNot)
{
	std::string answer;
	if (!client.Query(sql + " FORMAT TabSeparated", &answer, whyNot))
		return false;
	char* end = nullptr;
	*rows = strtoll(answer.c_str(), &end, 10);
	if (end == answer.c_str()) {
		*whyNot = "the server's count of rows does not read: " + answer.substr(0, 40);
		return false;
	}
	return true;
}

// The sample's rows as RowBinary gives them: the key as a string (its length
// an unsigned LEB128), then two little-endian floats. A row may be split
// between two pieces of the answer.
class SampleReader : public RowBinaryReader
{
public:
	explicit SampleReader(std::vector<STablePoint>* into) : fInto(into) {}

private:
	bool _Row(size_t* used) override
	{
		const std::string& pending = _Pending();
		size_t at = *used;
		size_t length = 0;
		if (!_Length(&at, &length) || pending.size() - at < length + 8)
			return false;
		STablePoint point;
		point.key.assign(pending.data() + at, length);
		at += length;
		memcpy(&point.x, pending.data() + at, 4);
		memcpy(&point.y, pending.data() + at + 4, 4);
		fInto->push_back(std::move(point));
		*used = at + 8;
		return true;
	}

	std::vector<STablePoint>* fInto;
};

} // namespace

std::string RangeCondition(const std::vector<SColumnRange>& ranges)
{
	if (ranges.empty())
		return "(0)";
	std::string condition = "(";
	for (size_t i = 0; i < ranges.size(); i++) {
		std::string value = ValueOf(ranges[i].column);
		condition += (i > 0 ? " AND " : "") + value + " >= " + NumberText(ranges[i].low) + " AND " +
		             value + " <= " + NumberText(ranges[i].high);
	}
	return condition + ")";
}

bool CountTableRows(ClickHouseClient& client, const STableQuery& query, int64* rows,
                    std::string* whyNot)
{
	*rows = 0;
	return ReadCount(
	    client, "SELECT count() FROM " + QuoteIdentifier(query.table) + " WHERE " + KeptRows(query),
	    rows, whyNot);
}

bool CountFilteredRows(ClickHouseClient& client, const STableQuery& query, int64* rows,
                       std::string* whyNot)
{
	*rows = 0;
	return ReadCount(
	    client, "SELECT count() FROM " + QuoteIdentifier(query.table) + WhereClause(query.filter),
	    rows, whyNot);
}

bool CountRowsInside(ClickHouseClient& client, const STableQuery& query,
                     const std::vector<SColumnRange>& inside, int64* rows, std::string* whyNot)
{
	*rows = 0;
	return ReadCount(client,
	                 "SELECT count() FROM " + QuoteIdentifier(query.table) + " WHERE " +
	                     KeptRows(query) + " AND " + RangeCondition(inside),
	                 rows, whyNot);
}

// The shift is one row's values, as in memory the first pair's: the sums of
// differences from it lose nothing to a mean far from zero.
bool ComputeTableSums(ClickHouseClient& client, const STableQuery& query, STableSums* sums,
                      std::string* whyNot)
{
	*sums = STableSums();
	const std::string from =
	    " FROM " + QuoteIdentifier(query.table) + " WHERE " + KeptRows(query) + ExcludedRows(query);
	const std::string x = ValueOf(query.x), y = ValueOf(query.y);
	std::string answer;
	if (!client.Query("SELECT toFloat64(" + x + "), toFloat64(" + y + ")" + from +
	                      " LIMIT 1 FORMAT TabSeparated",
	                  &answer, whyNot))
		return false;
	std::vector<double> shift;
	if (answer.empty())
		return true;
	if (!ReadNumbers(answer, 2, &shift, whyNot))
		return false;
	const std::string dx = "(toFloat64(" + x + ") - " + NumberText(shift[0]) + ")";
	const std::string dy = "(toFloat64(" + y + ") - " + NumberText(shift[1]) + ")";
	const std::string sql = "SELECT count(), sum(" + dx + "), sum(" + dy + "), sum(" + dx + " * " +
	                        dx + "), sum(" + dy + " * " + dy + "), sum(" + dx + " * " + dy + ")" +
	                        from + " FORMAT TabSeparated";
	if (!client.Query(sql, &answer, whyNot))
		return false;
	std::vector<double> numbers;
	if (!ReadNumbers(answer, 6, &numbers, whyNot))
		return false;
	sums->count = strtoll(answer.c_str(), nullptr, 10);
	sums->shiftX = shift[0];
	sums->shiftY = shift[1];
	sums->sumX = numbers[1];
	sums->sumY = numbers[2];
	sums->sumXX = numbers[3];
	sums->sumYY = numbers[4];
	sums->sumXY = numbers[5];
	return true;
}

// With more rows than points, only those whose hash lies below a threshold
// are sorted: a few more than the points are expected to, so that the sort
// is small and the sample is still the smallest hashes.
bool ReadTableSample(ClickHouseClient& client, const STableQuery& query, int64 rows, int64 points,
                     std::vector<STablePoint>* sample, std::string* whyNot)
{
	sample->clear();
	if (points <= 0)
		return true;
	const std::string x = ValueOf(query.x), y = ValueOf(query.y);
	const std::string hash = query.key.empty() ? "cityHash64(" + x + ", " + y + ")"
	                                           : "cityHash64(" + QuoteIdentifier(query.key) + ")";
	// The values are checked here, not on the server, which would convert
	// them for every row of the table rather than for the sample's.
	std::string where = query.filter.empty() ? " WHERE 1" : " WHERE (" + query.filter + ")";
	const double wanted = double(points) * 1.02 + 64;
	if (rows > 0 && wanted < double(rows)) {
		char threshold[32];
		snprintf(threshold, sizeof(threshold), "%llu",
		         static_cast<unsigned long long>(wanted / double(rows) * 0x1p64));
		where += " AND " + hash + " < " + threshold;
	}
	const std::string key =
	    query.key.empty() ? "''" : "toString(" + QuoteIdentifier(query.key) + ")";
	const std::string sql = "SELECT " + key + ", " + x + ", " + y + " FROM " +
	                        QuoteIdentifier(query.table) + where + " ORDER BY " + hash + " LIMIT " +
	                        std::to_string(points) + " FORMAT RowBinary";
	SampleReader reader(sample);
	if (!client.Stream(
	        sql,
	        [&reader](const char* bytes, size_t length) {
		        reader.Take(bytes, length);
		        return true;
	        },
	        whyNot, "wait_end_of_query=1"))
		return false;
	if (!reader.Whole()) {
		*whyNot = "the server's answer ends inside a row";
		return false;
	}
	std::erase_if(*sample, [](const STablePoint& point) {
		return !std::isfinite(point.x) || !std::isfinite(point.y);
	});
	return true;
}

std::string CountedRowsFilter(const STableSet& set)
{
	const STableQuery query = TableQueryOf(set);
	std::string excluded = ExcludedRows(query);
	if (excluded.empty())
		return query.filter;
	// " AND NOT (…) AND NOT (…)" after the filter, or after a truth.
	return "(" + (query.filter.empty() ? std::string("1") : query.filter) + ")" + excluded;
}

std::vector<SColumnRange> RangeSpan(const STableRange& range)
{
	std::vector<SColumnRange> span = {{range.field, range.low, range.high}};
	if (!range.yField.empty())
		span.push_back({range.yField, range.yLow, range.yHigh});
	return span;
}

STableQuery TableQueryOf(const STableSet& set)
{
	STableQuery query;
	query.table = set.table;
	query.x = set.x;
	query.y = set.y;
	query.key = set.key;
	query.filter = TableSetFilter(set);
	for (size_t i = 0; i < set.ranges.size(); i++) {
		if (set.ranges[i].status < eDataSuppressed)
			continue;
		SExcludedRows rows{RangeSpan(set.ranges[i])};
		// A later mark takes the rows back into the figures; a later
		// suppression or deletion keeps them out anyway.
		for (size_t later = i + 1; later < set.ranges.size(); later++) {
			if (set.ranges[later].status < eDataSuppressed)
				rows.unless.push_back(RangeSpan(set.ranges[later]));
		}
		query.excluded.push_back(std::move(rows));
	}
	return query;
}
