// A table of a column-store server read whole, the columns the command line
// names and no others, when it holds no more rows than the limit. Numbers
// come as the server's Float64 in its binary rows, anything else as text.
#pragma once

#include <string>

#include "tools/qvimport/TableSource.h"

bool ReadClickHouseTable(const STableSource& source, STable* table, std::string* whyNot);

// "clickhouse 127.0.0.1:8123 table hits".
std::string DescribeClickHouse(const STableSource& source);
