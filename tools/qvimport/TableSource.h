// Tables that are not text: a statistics file (SPSS .sav, Stata .dta, SAS
// .sas7bdat) read through libreadstat, and the result of a query on an SQLite
// file or a PostgreSQL database. Each is read into the same STable a table of
// text gives, so the importer builds, writes and sends its sets the one way.
// No Qt and no data model: another program may read its tables here too.
#pragma once

#include <string>
#include <vector>

#include "tools/qvimport/TableText.h"

enum ESourceKind
{
	kSourceText,
	kSourceStatistics,
	kSourceSqlite,
	kSourcePostgres,
	kSourceClickHouse,
};

struct STableSource
{
	ESourceKind kind = kSourceText;
	// A file's path, or a PostgreSQL connection string (key=value pairs or a
	// URI), which never holds the password.
	std::string path;
	std::string query;
	// A file whose first line is the database's password.
	std::string passwordFile;
	// A column-store server's table (`path` is the server's URL, without
	// credentials): the user, the rows' filter, the columns read (the only
	// ones the table gets) and the most rows read whole.
	std::string table = {};
	std::string user = {};
	std::string where = {};
	std::vector<std::string> columns = {};
	int64 rowsLimit = 10000000;
	// The most rows a plot of a table set draws; 0 for the plotter's own
	// number (fitchart's 1,000,000).
	int64 points = 0;
	// The column whose values make the records' keys, when it is not also
	// plotted: it is read as the server writes it as text, so that 16777217
	// and 16777216 stay two keys and each is the key a plot of the table set
	// gives the same row.
	std::string key = {};
};

// The kind of a file by its name: a statistics file by its extension, in any
// case; else text.
ESourceKind SourceKindOf(const std::string& path);

// How messages name the source: the file's path; for a database the
// parameters of the connection string, without any password ("postgres
// dbname=lab host=db.example port=5433"), or "postgres" alone when the
// string does not read.
std::string DescribeSource(const STableSource& source);

// The name a set of the source takes when the command line gives none: the
// file's name without its extension, or the database's name.
std::string SourceSetName(const STableSource& source);

// Reads the whole table of a source that is not text. False with `whyNot`
// (one line, without the source's name) when nothing can be used: the file
// does not read or is cut short, the query fails or gives no rows, the server
// cannot be reached or refuses the user. No password is ever part of it.
bool ReadTableSource(const STableSource& source, STable* table, std::string* whyNot);

// What a statistics file says of its variables, one line each: a variable's
// label, and the value labels a grouping or record-name column shows.
std::vector<std::string> DescribeSourceNotes(const STable& table);

// Statistics files by their format, read from memory (as a fuzz target reads
// them).
enum EStatisticsFormat
{
	kFormatSav,
	kFormatDta,
	kFormatSas7bdat,
};

bool ReadStatisticsFile(const char* bytes, size_t size, EStatisticsFormat format, STable* table,
                        std::string* whyNot);
