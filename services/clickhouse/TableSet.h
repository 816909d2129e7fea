// A set that lives in a column-store table: where the table is, which of
// its columns play which part and which rows belong to the set. The plotters
// receive this description, not the rows, and ask the server for every
// figure they show. It travels in a message and is kept in plot documents,
// so it holds no password: only the path of the file whose first line is
// the password, read by whoever asks the server.
#pragma once

#include <string>
#include <vector>

#include "platform/support/BMessage.h"
#include "platform/support/SupportDefs.h"
#include "services/clickhouse/ClickHouseClient.h"

// Rows of the table whose value in `field` lies in [low, high], given a
// status (an EDataStatus) and a mark colour as a mark gives records.
struct STableRange
{
	std::string field;
	double low = 0;
	double high = 0;
	int16 status = 0;
	int32 color = 0;
	// A rectangle's other side (a marking drag on fitchart): when given, the
	// rows must also have this field's value in [yLow, yHigh].
	std::string yField = {};
	double yLow = 0;
	double yHigh = 0;
};

struct STableSet
{
	// "http://host:port", never with a user or password in it.
	std::string url;
	std::string user;
	// Empty for no password.
	std::string passwordFile;
	std::string table;
	// The set's name as the plotters show it.
	std::string name;
	std::string x;
	// Empty when the set has no Y.
	std::string y = {};
	// A set of one group of a grouping column: the rows whose `by`, as the
	// server writes it as text, is `byValue`.
	std::string by = {};
	std::string byValue = {};
	// The column whose values are the records' keys; empty for none.
	std::string key = {};
	// The user's filter, one expression (CheckFilter); empty for every row.
	std::string where = {};
	// In the order they were given; a later range wins where two meet.
	std::vector<STableRange> ranges = {};
	// The most rows a plot of the set draws; 0 for the plotter's own number.
	int64 points = 0;
	// The longest a query about the set may run, in seconds (1 … 3600).
	int32 timeLimit = 60;
};

// The message a table set travels as, kTableSetField holding it.
void ArchiveTableSet(const STableSet& set, BMessage* archive);

// False with `whyNot` when `archive` is not a table set that can be asked
// for: no or a bad server URL (one with credentials among them), no table
// or X field, a grouping value without its column, a filter that is not one
// expression, a range without its field, bounds that are not numbers or
// low above high, a status that is no mark.
bool UnarchiveTableSet(const BMessage& archive, STableSet* set, std::string* whyNot);

// Every row of the set: the user's filter and the group's, as one
// expression for WhereClause; empty for the whole table. The ranges are
// not in it: marks are applied over it.
std::string TableSetFilter(const STableSet& set);

// The server the set lives on, its password read from the password file.
// False with `whyNot` when the URL does not read or the file cannot be read.
bool TableSetServer(const STableSet& set, SClickHouseServer* server, std::string* whyNot);

// "clickhouse 127.0.0.1:8123", the name every message about the set gives.
std::string TableSetServerName(const STableSet& set);
