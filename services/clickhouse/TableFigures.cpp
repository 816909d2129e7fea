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

bool ComputeTableFigures(ClickHouseClient& client, const std::string& table,
                         const std::string& column, const std::string& filter,
                         STableFigures* figures, std::string* whyNot)
{
	*figures = STableFigures();
	if (!filter.empty() && !CheckFilter(filter, whyNot))
		return false;
	SColumnQuery query = MakeColumnQuery(table, column, filter);
	std::string answer;
	if (!client.Query("SELECT count()" + query.from + " FORMAT TabSeparated", &answer, whyNot))
		return false;
	int64 count = strtoll(answer.c_str(), nullptr, 10);
	if (count <= 0) {
		*whyNot = "no row has a value in " + QuoteIdentifier(column);
		return false;
	}
	// The two middle positions, then the percentiles.
	std::string levels = LevelOf(count % 2 == 0 ? count / 2 - 1 : count / 2, count) + ", " +
	                     LevelOf(count / 2, count);
	for (float percent : kFigurePercents)
		levels += ", " + LevelOf(PercentileIndex(count, percent), count);
	const std::string& v = query.value;
	std::string figuresQuery = "SELECT count(), avg(" + v + "), stddevSamp(" + v + "), min(" + v +
	                           "), max(" + v + "), quantilesExact(" + levels + ")(" + v + ")" +
	                           query.from + " FORMAT TabSeparated";
	if (!client.Query(figuresQuery, &answer, whyNot))
		return false;
	std::vector<double> numbers;
	if (!ReadNumbers(answer, 5 + 2 + kFigurePercents.size(), &numbers, whyNot))
		return false;
	figures->count = int64(numbers[0]);
	figures->mean = numbers[1];
	figures->deviation = figures->count > 1 ? numbers[2] : 0;
	figures->minimum = numbers[3];
	figures->maximum = numbers[4];
	figures->median = (numbers[5] + numbers[6]) / 2;
	for (size_t i = 0; i < kFigurePercents.size(); i++)
		figures->percentiles[i] = numbers[7 + i];
	return true;
}
