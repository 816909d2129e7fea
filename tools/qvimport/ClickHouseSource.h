// A table of a column-store server read whole, the columns the command line
// names and no others, when it holds no more rows than the limit. Numbers
// come as the server's Float64 in its binary rows, anything else as text.
#pragma once

#include <string>

#include "services/clickhouse/TableSet.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableSource.h"

bool ReadClickHouseTable(const STableSource& source, STable* table, std::string* whyNot);

// The rows of the table the filter keeps, after its columns are checked as
// ReadClickHouseTable checks them.
bool CountClickHouseTable(const STableSource& source, int64* rows, std::string* whyNot);

// The table as table sets, the rows staying on the server: one set, or one
// for each value of the grouping column (the rows without one are in none,
// which `notes` says), named as the sets of a table read whole are.
bool MakeClickHouseTableSets(const STableSource& source, const SImportChoice& choice,
                             std::vector<STableSet>* sets, std::vector<std::string>* notes,
                             std::string* whyNot);

// "clickhouse 127.0.0.1:8123 table hits".
std::string DescribeClickHouse(const STableSource& source);
