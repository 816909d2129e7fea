// The result of an SQL query as a table: on an SQLite file, or on a
// PostgreSQL database that a connection string names.
#pragma once

#include <string>

#include "tools/qvimport/TableSource.h"

bool ReadSqliteQuery(const STableSource& source, STable* table, std::string* whyNot);
bool ReadPostgresQuery(const STableSource& source, STable* table, std::string* whyNot);

// "postgres dbname=lab host=db.example": the connection string's parameters
// without its password, and the database's name into `database` when given.
std::string DescribePostgres(const std::string& conninfo, std::string* database = nullptr);
