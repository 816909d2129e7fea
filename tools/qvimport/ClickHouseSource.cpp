// A column-store table read whole: its columns' types first (so a missing or
// non-numeric column is named before any row moves), then its rows counted
// against the limit, then the rows themselves, streamed as binary rows into
// the table's columns.
#include "tools/qvimport/ClickHouseSource.h"

#include <cstring>
#include <map>

#include "services/clickhouse/ClickHouseClient.h"
#include "services/clickhouse/ClickHouseText.h"
#include "services/clickhouse/RowBinary.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/SourceColumns.h"
#include "services/clickhouse/PasswordFile.h"
#include "tools/qvimport/SqlSources.h"

namespace {

// Turns a server's table into an STable, or into descriptions of sets that carry no rows. Reading
// and counting both pass through OpenTable, which checks the address, password file, filter and
// columns and counts the rows; a read then builds a SELECT from the SReadColumn list, and
// RowReader decodes the answer by that same list into SourceColumns. MakeClickHouseTableSets takes
// a path of its own and queries the server only when the choice names a grouping column. A failure
// comes back as false with the reason in whyNot.
struct SReadColumn
{
	std::string name;
	// True when the value travels as an eight-byte Float64, false when it travels as text with its
	// length in front; SelectRows and RowReader must agree on it.
	bool numbers = false;
	// A nullable column has a marker byte before each value, and the casts in SelectRows keep it
	// nullable.
	bool nullable = false;
};

bool ChooseColumns(const STableSource& source, const std::map<std::string, std::string>& types,
                   std::vector<SReadColumn>* columns, std::string* whyNot)
{
	for (size_t i = 0; i < source.columns.size(); i++) {
		const std::string& name = source.columns[i];
		auto type = types.find(name);
		if (type == types.end()) {
			*whyNot = "the table " + source.table + " has no column " + QuoteIdentifier(name);
			return false;
		}
		// The first columns are the plotted ones: numbers only.
		bool numbers = IsNumberColumnType(type->second);
		// Only the column at index 0 is refused for its type; a later one that holds no numbers is
		// read as text.
		if (i == 0 && !numbers) {
			*whyNot =
			    "the column " + QuoteIdentifier(name) + " holds " + type->second + ", not numbers";
			return false;
		}
		// The key is read as text even when its type is numeric, because a double would round
		// large integers: 9007199254740993 would become 9007199254740992.
		columns->push_back({name, numbers && name != source.key, IsNullableType(type->second)});
	}
	return true;
}

// Reads the binary rows as they come, a value at a time; a row may be
// split between two pieces of the answer.
class RowReader : public RowBinaryReader
{
public:
	// The column list is held by reference and the target by pointer, so both must outlive the
	// reader.
	RowReader(const std::vector<SReadColumn>& columns, SourceColumns* into)
	    : fColumns(columns), fInto(into)
	{
	}

private:
	// Works in two passes: the first only notes where each value lies, the second adds the values.
	// A row cut short therefore adds nothing and leaves *used alone, and can be decoded again from
	// its first byte. A nullable number that is present, then the text "abc", takes 1 + 8 + 1 + 3
	// = 13 bytes; with 11 pending, one byte is left where the text needs three, and the result is
	// false.
	bool _Row(size_t* used) override
	{
		const std::string& pending = _Pending();
		size_t at = *used;
		std::vector<std::pair<size_t, size_t>> spans;
		for (const SReadColumn& column : fColumns) {
			if (column.nullable) {
				if (at >= pending.size())
					return false;
				if (pending[at++] != 0) {
					// A null has no bytes after its marker; npos stands for it because it cannot
					// be a real offset.
					spans.emplace_back(std::string::npos, 0);
					continue;
				}
			}
			size_t length = 8;
			if (!column.numbers && !_Length(&at, &length))
				return false;
			// Compared by subtraction, since at + length could wrap around for a huge length.
			if (pending.size() - at < length)
				return false;
			spans.emplace_back(at, length);
			at += length;
		}
		for (size_t i = 0; i < fColumns.size(); i++)
			_Add(i, spans[i]);
		fInto->EndRow();
		*used = at;
		return true;
	}
	void _Add(size_t column, std::pair<size_t, size_t> span)
	{
		const std::string& pending = _Pending();
		if (span.first == std::string::npos) {
			fInto->AddMissing(column, "NULL");
			return;
		}
		if (!fColumns[column].numbers) {
			fInto->AddText(column, std::string_view(pending.data() + span.first, span.second));
			return;
		}
		double value;
		// The value may lie at an address not aligned for a double, so it is copied rather than
		// cast. The bytes are taken in the host's order, which must be little-endian as
		// RowBinary's is.
		memcpy(&value, pending.data() + span.first, sizeof(value));
		fInto->AddNumber(column, value);
	}

	const std::vector<SReadColumn>& fColumns;
	SourceColumns* fInto;
};

bool CountRows(ClickHouseClient& client, const STableSource& source, int64* rows,
               std::string* whyNot)
{
	std::string answer;
	if (!client.Query("SELECT count() FROM " + QuoteIdentifier(source.table) +
	                      WhereClause(source.where) + " FORMAT TabSeparated",
	                  &answer, whyNot))
		return false;
	char* end = nullptr;
	*rows = strtoll(answer.c_str(), &end, 10);
	// strtoll leaves end at the start when it finds no digits, which tells an unreadable answer
	// from a count of 0.
	if (end == answer.c_str()) {
		*whyNot = "the server's count of rows does not read: " + answer.substr(0, 40);
		return false;
	}
	return true;
}

std::string SelectRows(const STableSource& source, const std::vector<SReadColumn>& columns)
{
	std::string query = "SELECT ";
	for (size_t i = 0; i < columns.size(); i++) {
		std::string name = QuoteIdentifier(columns[i].name);
		query += i > 0 ? ", " : "";
		// The casts reduce the column types to the two forms _Row decodes. A number column a and a
		// text column b give, quoting aside, "SELECT toFloat64(a), toString(b)".
		query += (columns[i].numbers ? "toFloat64(" : "toString(") + name + ")";
	}
	return query + " FROM " + QuoteIdentifier(source.table) + WhereClause(source.where) +
	       " FORMAT RowBinary";
}

bool ReadRows(ClickHouseClient& client, const STableSource& source,
              const std::vector<SReadColumn>& columns, STable* table, std::string* whyNot)
{
	SourceColumns into(table);
	std::vector<std::string> names;
	std::vector<SourceColumns::EType> types;
	for (const SReadColumn& column : columns) {
		names.push_back(column.name);
		types.push_back(column.numbers ? SourceColumns::kTypeNumbers : SourceColumns::kTypeText);
	}
	into.SetColumns(names, types);
	RowReader reader(columns, &into);
	// The server holds the answer until the query has ended, so that a
	// failure halfway is a failure and never rows cut short.
	if (!client.Stream(
	        SelectRows(source, columns),
	        [&reader](const char* bytes, size_t length) {
		        reader.Take(bytes, length);
		        return true;
	        },
	        whyNot, "wait_end_of_query=1"))
		return false;
	// Leftover bytes are normal between pieces and mean a broken answer only once the stream has
	// ended.
	if (!reader.Whole()) {
		*whyNot = "the server's answer ends inside a row";
		return false;
	}
	if (into.CountRows() == 0) {
		*whyNot = source.where.empty() ? "the table has no rows" : "no rows pass --where";
		return false;
	}
	return into.Finish(whyNot);
}

// The server, the filter checked, the columns checked and the rows counted.
bool OpenTable(const STableSource& source, SClickHouseServer* server,
               std::vector<SReadColumn>* columns, int64* rows, std::string* whyNot)
{
	if (!ParseServerUrl(source.path, server, whyNot))
		return false;
	server->user = source.user;
	if (!source.passwordFile.empty() &&
	    !ReadPasswordFile(source.passwordFile, &server->password, whyNot))
		return false;
	// The filter is checked before any query is sent, as it becomes part of the text of the
	// queries that follow.
	if (!source.where.empty() && !CheckFilter(source.where, whyNot))
		return false;
	ClickHouseClient client(*server);
	std::map<std::string, std::string> types;
	return DescribeTable(client, source.table, &types, whyNot) &&
	       ChooseColumns(source, types, columns, whyNot) && CountRows(client, source, rows, whyNot);
}

// A text field of the server's tab-separated answers as it is: "a\tb" is
// "a", a tab, "b".
std::string UnescapeTabSeparated(const std::string& text)
{
	std::string plain;
	for (size_t i = 0; i < text.size(); i++) {
		// A backslash at the very end has nothing to escape and is kept as it is.
		if (text[i] != '\\' || i + 1 == text.size()) {
			plain += text[i];
			continue;
		}
		char next = text[++i];
		plain += next == 't' ? '\t' : next == 'n' ? '\n' : next == '0' ? '\0' : next;
	}
	return plain;
}

struct SGroup
{
	std::string value;
	int64 rows = 0;
	// The rows without a value.
	bool missing = false;
};

// The groups of the grouping column as the server writes them as text, each
// with its rows.
bool ReadGroups(ClickHouseClient& client, const STableSource& source, const std::string& by,
                std::vector<SGroup>* groups, std::string* whyNot)
{
	std::string answer;
	// The limit leaves room for two groups beyond the maximum: the one without a value, and the
	// one that proves there are too many. Were the maximum 10, up to 12 lines would come, and the
	// eleventh value would make MakeClickHouseTableSets fail.
	std::string query = "SELECT toString(" + QuoteIdentifier(by) + ") AS g, count() FROM " +
	                    QuoteIdentifier(source.table) + WhereClause(source.where) +
	                    " GROUP BY g ORDER BY g LIMIT " + std::to_string(kMaxImportGroups + 2) +
	                    " FORMAT TabSeparated";
	if (!client.Query(query, &answer, whyNot))
		return false;
	size_t start = 0;
	while (start < answer.size()) {
		size_t end = answer.find('\n', start);
		// On a last line without a newline end is npos, and substr cuts the oversized length down
		// to the rest of the answer.
		std::string line = answer.substr(start, end - start);
		start = end == std::string::npos ? answer.size() : end + 1;
		// The count is the last field, and tabs inside a value arrive escaped, so the last tab is
		// the separator.
		size_t tab = line.rfind('\t');
		if (tab == std::string::npos) {
			*whyNot = "the server's groups do not read: " + line.substr(0, 40);
			return false;
		}
		// The raw text is kept for the null test: the server writes a null as \N, which unescapes
		// to "N" and would then look like a group really called N.
		std::string value = line.substr(0, tab);
		groups->push_back({UnescapeTabSeparated(value),
		                   strtoll(line.c_str() + tab + 1, nullptr, 10), value == "\\N"});
	}
	return true;
}

} // namespace

bool ReadClickHouseTable(const STableSource& source, STable* table, std::string* whyNot)
{
	*table = STable();
	SClickHouseServer server;
	std::vector<SReadColumn> columns;
	int64 rows = 0;
	if (!OpenTable(source, &server, &columns, &rows, whyNot))
		return false;
	// Compared before any row is fetched; a count equal to the limit still passes.
	if (rows > source.rowsLimit) {
		*whyNot = std::to_string(rows) + " rows: more than --rows-limit " +
		          std::to_string(source.rowsLimit) +
		          "; a table this large is plotted where it lives: give --send or --out "
		          "FILE.qvdist or FILE.qvregr";
		return false;
	}
	ClickHouseClient client(server);
	bool read = ReadRows(client, source, columns, table, whyNot);
	// A failure midway may leave some columns filled, so the table is reset.
	if (!read)
		*table = STable();
	return read;
}

// Makes the same checks as a read but applies no row limit; *rows is 0 when a check fails before
// the count.
bool CountClickHouseTable(const STableSource& source, int64* rows, std::string* whyNot)
{
	SClickHouseServer server;
	std::vector<SReadColumn> columns;
	*rows = 0;
	return OpenTable(source, &server, &columns, rows, whyNot);
}

// Fills one set as a pattern and copies it: once without a grouping column, otherwise once for
// each value, changing only byValue and name. The sets carry the password file's path, not the
// password, which is read here only for the grouping query.
bool MakeClickHouseTableSets(const STableSource& source, const SImportChoice& choice,
                             std::vector<STableSet>* sets, std::vector<std::string>* notes,
                             std::string* whyNot)
{
	sets->clear();
	STableSet set;
	SClickHouseServer server;
	if (!ParseServerUrl(source.path, &server, whyNot))
		return false;
	set.url = server.url;
	set.user = source.user;
	set.passwordFile = source.passwordFile;
	set.table = source.table;
	set.x = choice.x;
	set.y = choice.y;
	set.key = choice.key;
	set.where = source.where;
	set.points = source.points;
	set.name = choice.name.empty() ? source.table : choice.name;
	if (choice.by.empty()) {
		sets->push_back(set);
		return true;
	}
	server.user = source.user;
	if (!source.passwordFile.empty() &&
	    !ReadPasswordFile(source.passwordFile, &server.password, whyNot))
		return false;
	ClickHouseClient client(server);
	std::vector<SGroup> groups;
	if (!ReadGroups(client, source, choice.by, &groups, whyNot))
		return false;
	set.by = choice.by;
	for (const SGroup& group : groups) {
		if (group.missing) {
			notes->push_back(std::to_string(group.rows) +
			                 (group.rows == 1 ? " row has" : " rows have") + " no value in " +
			                 QuoteIdentifier(choice.by) + ", and no set holds them");
			continue;
		}
		// Tested when one more value turns up, so exactly kMaxImportGroups values are accepted;
		// the group without a value has been passed over and does not count.
		if (sets->size() == kMaxImportGroups) {
			*whyNot = "--by names " + QuoteIdentifier(choice.by) + ", which has more than " +
			          std::to_string(kMaxImportGroups) + " values";
			sets->clear();
			return false;
		}
		set.byValue = group.value;
		// With the chosen name "speeds" the value 3 gives "speeds 3"; with no name chosen it gives
		// "3".
		set.name = choice.name.empty() ? group.value : choice.name + " " + group.value;
		sets->push_back(set);
	}
	return true;
}

std::string DescribeClickHouse(const STableSource& source)
{
	SClickHouseServer server;
	std::string whyNot;
	// The parser's reason is dropped here, since the caller gets a label and not an error.
	if (!ParseServerUrl(source.path, &server, &whyNot))
		return "clickhouse";
	return ClickHouseClient(server).Name() + " table " + source.table;
}
