// The figures of a column of a table, computed by the server over every row
// the filter keeps, by the definitions a sample held in memory uses: the
// sample standard deviation, and each percentile the value at sorted
// position floor(count * percent / 100) without interpolation (the count and
// percent multiplied in single precision, as in memory), the median the
// middle value or the mean of the two middle ones. Up to `exactRows` rows the
// server finds the values at those positions by exact quantiles, which hold
// the column's values (8 bytes a row); a larger table narrows each position
// down through counts on a grid of value ranges until the range holding it
// has at most that many rows or one value, and only those rows are held.
#pragma once

#include <array>
#include <string>

#include "platform/support/SupportDefs.h"
#include "services/clickhouse/ClickHouseClient.h"

struct STableFigures
{
	int64 count = 0;
	double mean = 0;
	double deviation = 0;
	double minimum = 0;
	double maximum = 0;
	double median = 0;
	// At kFigurePercents, in that order.
	std::array<double, 8> percentiles = {};
};

inline constexpr std::array<float, 8> kFigurePercents = {1, 3, 5, 10, 90, 95, 97, 99};

// The position a percentile takes among `count` sorted values, 0-based.
int64 PercentileIndex(int64 count, float percent);

// False with `whyNot` (one line, without the server's name) when the query
// fails or no row has a value; NULL and NaN values are left out, as a missing
// value is in memory.
bool ComputeTableFigures(ClickHouseClient& client, const std::string& table,
                         const std::string& column, const std::string& filter,
                         STableFigures* figures, std::string* whyNot,
                         int64 exactRows = int64(1) << 22);
