// A column's figures in two queries: the count first (the percentiles'
// positions rest on it), then every other figure in one pass.
#include "services/clickhouse/TableFigures.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "services/clickhouse/ClickHouseText.h"

namespace {

// The column as Float64 and the rows whose value counts.
struct SColumnQuery
{
	std::string value;
	std::string from;
};

SColumnQuery MakeColumnQuery(const std::string& table, const std::string& column,
                             const std::string& filter)
{
	SColumnQuery query;
	query.value = "toFloat64(" + QuoteIdentifier(column) + ")";
	std::string kept =
	    "isNotNull(" + QuoteIdentifier(column) + ") AND NOT isNaN(" + query.value + ")";
	query.from = " FROM " + QuoteIdentifier(table) + " WHERE (" + kept + ")" +
	             (filter.empty() ? std::string() : " AND (" + filter + ")");
	return query;
}

// A level that puts quantileExact at exactly `index` among `count` values:
// it takes position floor(level * count).
std::string LevelOf(int64 index, int64 count)
{
	char text[40];
	snprintf(text, sizeof(text), "%.17g", (double(index) + 0.5) / double(count));
	return text;
}

bool ReadNumbers(const std::string& answer, size_t count, std::vector<double>* numbers,
                 std::string* whyNot)
{
	std::string text = answer;
	for (char& c : text) {
		if (c == '\t' || c == '[' || c == ']' || c == ',')
			c = ' ';
	}
	std::istringstream stream(text);
	double value;
	while (stream >> value)
		numbers->push_back(value);
	if (numbers->size() != count) {
		*whyNot = "the server's figures do not read: " + answer.substr(0, 60);
		return false;
	}
	return true;
}

} // namespace

int64 PercentileIndex(int64 count, float percent)
{
	if (count <= 0 || !(percent > 0))
		return 0;
	if (percent >= 100)
		return count - 1;
	int64 index = int64(float(count) * percent / 100);
	return index >= count ? count - 1 : index;
}

namespace {

// A position among the sorted values and the value range that holds it: its
// rank among the `rows` rows in [low, high].
struct SPosition
{
	int64 position = 0;
	double low = 0;
	double high = 0;
	int64 rank = 0;
	int64 rows = 0;
	double value = 0;
	bool known = false;
};

// The cells a range is counted in at each narrowing.
constexpr int kCells = 1 << 16;

std::string Between(const std::string& v, double low, double high)
{
	char text[120];
	snprintf(text, sizeof(text), " >= %.17g AND %s <= %.17g", low, v.c_str(), high);
	return v + text;
}

// One narrowing of every position not yet known whose range holds more than
// `exactRows` rows: the range's rows counted in cells, with each cell's
// smallest and largest value, and the position's range becomes its cell's.
bool Narrow(ClickHouseClient& client, const SColumnQuery& query, std::vector<SPosition>* positions,
            int64 exactRows, std::string* whyNot)
{
	for (size_t i = 0; i < positions->size(); i++) {
		SPosition& at = (*positions)[i];
		if (at.known || at.rows <= exactRows)
			continue;
		const std::string& v = query.value;
		double width = (at.high - at.low) / kCells;
		char cell[200];
		snprintf(cell, sizeof(cell), "least(greatest(toInt64(floor((%s - %.17g) / %.17g)), 0), %d)",
		         v.c_str(), at.low, width, kCells - 1);
		std::string answer;
		if (!client.Query("SELECT " + std::string(cell) + " AS k, count(), min(" + v + "), max(" +
		                      v + ")" + query.from + " AND " + Between(v, at.low, at.high) +
		                      " GROUP BY k ORDER BY k FORMAT TabSeparated",
		                  &answer, whyNot))
			return false;
		std::vector<double> numbers;
		std::string text = answer;
		std::istringstream stream(text);
		double number;
		while (stream >> number)
			numbers.push_back(number);
		if (numbers.size() % 4 != 0 || numbers.empty()) {
			*whyNot = "the server's counts do not read: " + answer.substr(0, 60);
			return false;
		}
		// Every position in the same range takes the same counts.
		const SPosition range = at;
		for (SPosition& other : *positions) {
			if (other.known || other.low != range.low || other.high != range.high)
				continue;
			int64 before = 0;
			for (size_t row = 0; row + 3 < numbers.size(); row += 4) {
				int64 rows = int64(numbers[row + 1]);
				if (other.rank < before + rows) {
					other.rank -= before;
					other.rows = rows;
					other.low = numbers[row + 2];
					other.high = numbers[row + 3];
					other.known = other.low == other.high;
					other.value = other.low;
					break;
				}
				before += rows;
			}
		}
	}
	return true;
}

// The positions' values from exact quantiles over the rows of each one's
// range only, one quantile of many levels for the positions of one range.
bool FindInRanges(ClickHouseClient& client, const SColumnQuery& query,
                  std::vector<SPosition>* positions, std::string* whyNot)
{
	std::string aggregates;
	std::vector<std::vector<SPosition*>> ranges;
	for (SPosition& at : *positions) {
		if (at.known)
			continue;
		bool joined = false;
		for (std::vector<SPosition*>& range : ranges) {
			if (range[0]->low == at.low && range[0]->high == at.high) {
				range.push_back(&at);
				joined = true;
			}
		}
		if (!joined)
			ranges.push_back({&at});
	}
	size_t asked = 0;
	for (const std::vector<SPosition*>& range : ranges) {
		std::string levels;
		for (const SPosition* at : range)
			levels += (levels.empty() ? "" : ", ") + LevelOf(at->rank, at->rows);
		aggregates += std::string(aggregates.empty() ? "" : ", ") + "quantilesExactIf(" + levels +
		              ")(" + query.value + ", " +
		              Between(query.value, range[0]->low, range[0]->high) + ")";
		asked += range.size();
	}
	if (asked == 0)
		return true;
	std::string answer;
	if (!client.Query("SELECT " + aggregates + query.from + " FORMAT TabSeparated", &answer,
	                  whyNot))
		return false;
	std::vector<double> numbers;
	if (!ReadNumbers(answer, asked, &numbers, whyNot))
		return false;
	size_t next = 0;
	for (const std::vector<SPosition*>& range : ranges) {
		for (SPosition* at : range) {
			at->value = numbers[next++];
			at->known = true;
		}
	}
	return true;
}

} // namespace

bool ComputeTableFigures(ClickHouseClient& client, const std::string& table,
                         const std::string& column, const std::string& filter,
                         STableFigures* figures, std::string* whyNot, int64 exactRows)
{
	*figures = STableFigures();
	if (!filter.empty() && !CheckFilter(filter, whyNot))
		return false;
	SColumnQuery query = MakeColumnQuery(table, column, filter);
	const std::string& v = query.value;
	std::string answer;
	std::vector<double> numbers;
	if (!client.Query("SELECT count(), avg(" + v + "), stddevSamp(" + v + "), min(" + v +
	                      "), max(" + v + ")" + query.from + " FORMAT TabSeparated",
	                  &answer, whyNot))
		return false;
	const int64 count = strtoll(answer.c_str(), nullptr, 10);
	if (count <= 0) {
		*whyNot = "no row has a value in " + QuoteIdentifier(column);
		return false;
	}
	if (!ReadNumbers(answer, 5, &numbers, whyNot))
		return false;
	figures->count = count;
	figures->mean = numbers[1];
	figures->deviation = count > 1 ? numbers[2] : 0;
	figures->minimum = numbers[3];
	figures->maximum = numbers[4];
	// The two middle positions, then the percentiles.
	std::vector<SPosition> positions;
	auto add = [&](int64 position) {
		SPosition at;
		at.position = at.rank = position;
		at.rows = count;
		at.low = figures->minimum;
		at.high = figures->maximum;
		at.known = at.low == at.high;
		at.value = at.low;
		positions.push_back(at);
	};
	add(count % 2 == 0 ? count / 2 - 1 : count / 2);
	add(count / 2);
	for (float percent : kFigurePercents)
		add(PercentileIndex(count, percent));
	// Each narrowing leaves a range a 65,536th of the last, or one value.
	for (int round = 0; round < 8; round++) {
		if (!Narrow(client, query, &positions, exactRows, whyNot))
			return false;
	}
	if (!FindInRanges(client, query, &positions, whyNot))
		return false;
	figures->median = (positions[0].value + positions[1].value) / 2;
	for (size_t i = 0; i < kFigurePercents.size(); i++)
		figures->percentiles[i] = positions[2 + i].value;
	return true;
}
