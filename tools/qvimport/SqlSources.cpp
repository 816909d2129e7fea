// The result of a query as a table: SQLite through its statement, a row per
// step, and PostgreSQL in single-row mode, a row per result, so that neither
// holds the whole result beside the table it fills. Both only read: the
// SQLite file is opened read-only and the PostgreSQL query runs in a
// read-only transaction.
#include "tools/qvimport/SqlSources.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "services/clickhouse/PasswordFile.h"
#include "tools/qvimport/SourceColumns.h"

namespace {

// Several lines of a library's message as one, without its last line break.
std::string OneLine(const char* message)
{
	std::string line;
	bool space = false;
	// A break is held back until a further character follows, so leading and closing breaks leave
	// nothing and a run of them gives one separator. "failed:\n\tno route\n" becomes "failed: no
	// route", and "a\nb" becomes "a; b".
	for (const char* c = message; c != nullptr && *c != '\0'; c++) {
		bool blank = *c == '\n' || *c == '\r' || *c == '\t';
		if (blank) {
			space = !line.empty();
			continue;
		}
		if (space)
			line += line.back() == ':' || line.back() == ';' ? " " : "; ";
		space = false;
		// A space at the start or after another space is dropped, which also swallows the indent
		// of a continued line.
		if (*c != ' ' || line.empty() || line.back() != ' ')
			line += *c;
	}
	while (!line.empty() && line.back() == ' ')
		line.pop_back();
	return line;
}

// --- SQLite ---

// SQLite's own rule for a declared type that prefers numbers.
bool DeclaresNumbers(const char* type)
{
	// SQLite gives no declared type for a column that is an expression, so such a column does not
	// count as numeric.
	if (type == nullptr)
		return false;
	std::string upper(type);
	for (char& c : upper)
		c = char(toupper(uint8(c)));
	// The names of text and binary types are tried first and win: "DECIMAL(10,2)" passes on to the
	// numeric names and matches DEC, while a type holding both CHAR and INT is refused here.
	if (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
	    upper.find("TEXT") != std::string::npos || upper.find("BLOB") != std::string::npos)
		return false;
	return upper.find("INT") != std::string::npos || upper.find("REAL") != std::string::npos ||
	       upper.find("FLOA") != std::string::npos || upper.find("DOUB") != std::string::npos ||
	       upper.find("NUM") != std::string::npos || upper.find("DEC") != std::string::npos;
}

// Compiles the query and turns down what cannot fill a table. The statement may be set even when
// this returns false, so the caller finalizes it either way.
bool PrepareSqlite(sqlite3* database, const std::string& query, sqlite3_stmt** statement,
                   std::string* whyNot)
{
	const char* rest = nullptr;
	if (sqlite3_prepare_v2(database, query.c_str(), int(query.size()), statement, &rest) !=
	    SQLITE_OK) {
		*whyNot = "the query fails: " + OneLine(sqlite3_errmsg(database));
		return false;
	}
	// Blank text or a lone comment compiles without an error but yields no statement.
	if (*statement == nullptr) {
		*whyNot = "the query is empty";
		return false;
	}
	// SQLite compiles the first statement and points `rest` behind it. Blanks and semicolons may
	// follow, so "SELECT 1; ;" passes, but "SELECT 1; SELECT 2" stops at the second S and is
	// refused.
	while (rest != nullptr && *rest != '\0' && (isspace(uint8(*rest)) || *rest == ';'))
		rest++;
	if (rest != nullptr && *rest != '\0') {
		*whyNot = "the query holds more than one statement";
		return false;
	}
	if (!sqlite3_stmt_readonly(*statement)) {
		*whyNot = "the query would change the database, which qvimport only reads";
		return false;
	}
	// Statements such as BEGIN count as read-only yet return no columns, so the check above does
	// not catch them.
	if (sqlite3_column_count(*statement) == 0) {
		*whyNot = "the query gives no table of rows";
		return false;
	}
	return true;
}

// Each column starts as kTypeValues, since a SQLite column may hold an integer in one row and text
// in the next.
void SetSqliteColumns(sqlite3_stmt* statement, SourceColumns* columns)
{
	int count = sqlite3_column_count(statement);
	std::vector<std::string> names;
	for (int i = 0; i < count; i++) {
		const char* name = sqlite3_column_name(statement, i);
		names.emplace_back(name != nullptr ? name : "");
	}
	columns->SetColumns(
	    names, std::vector<SourceColumns::EType>(size_t(count), SourceColumns::kTypeValues));
}

// Goes by the type of the value in this row, not by the column's declared type, and must run while
// the statement stands on a row.
void AddSqliteRow(sqlite3_stmt* statement, SourceColumns* columns)
{
	for (size_t column = 0; column < columns->CountColumns(); column++) {
		int i = int(column);
		switch (sqlite3_column_type(statement, i)) {
		case SQLITE_INTEGER:
			// A double holds integers exactly up to 2^53; larger ones are rounded here.
			columns->AddNumber(column, double(sqlite3_column_int64(statement, i)));
			break;
		case SQLITE_FLOAT:
			columns->AddNumber(column, sqlite3_column_double(statement, i));
			break;
		case SQLITE_TEXT: {
			// The text is fetched before its length is asked for: fetching may convert the value
			// to UTF-8, and the byte count must be that of the converted text.
			const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
			columns->AddCell(column,
			                 std::string_view(text, size_t(sqlite3_column_bytes(statement, i))));
			break;
		}
		case SQLITE_BLOB:
			// Binary data is not imported; a blob of 12 bytes shows as "12 bytes of binary data".
			columns->AddText(column, std::to_string(sqlite3_column_bytes(statement, i)) +
			                             " bytes of binary data");
			break;
		default:
			columns->AddMissing(column, "NULL");
			break;
		}
	}
	columns->EndRow();
}

// Runs the prepared statement to its end. The columns are set up before the first step, and the
// statement must stay open until the declared types have been read at the end.
bool StepSqlite(sqlite3* database, sqlite3_stmt* statement, STable* table, std::string* whyNot)
{
	SourceColumns columns(table);
	SetSqliteColumns(statement, &columns);
	int status;
	while ((status = sqlite3_step(statement)) == SQLITE_ROW)
		AddSqliteRow(statement, &columns);
	// The loop also ends on an error or a lock that outlasts the busy timeout, perhaps after some
	// rows were added; ReadSqliteQuery then empties the table.
	if (status != SQLITE_DONE) {
		*whyNot = "the query fails: " + OneLine(sqlite3_errmsg(database));
		return false;
	}
	if (columns.CountRows() == 0) {
		*whyNot = "the query gives no rows";
		return false;
	}
	if (!columns.Finish(whyNot))
		return false;
	// A column of a numeric type that is all NULL is numbers still.
	for (size_t column = 0; column < table->columns.size(); column++) {
		// Finish must come first, as it is what marks a column empty. An all-NULL column declared
		// REAL becomes numbers, while one selected as plain NULL has no declared type and stays
		// empty.
		if (table->columns[column].kind == kColumnEmpty &&
		    DeclaresNumbers(sqlite3_column_decltype(statement, int(column))))
			table->columns[column].kind = kColumnNumbers;
	}
	return true;
}

// --- PostgreSQL ---

// The types whose values are numbers: int8, int2, int4, oid, float4, float8
// and numeric.
bool IsNumberType(Oid type)
{
	// These numbers are fixed for PostgreSQL's built-in types, so no catalogue query is needed to
	// tell them.
	switch (type) {
	case 20:
	case 21:
	case 23:
	case 26:
	case 700:
	case 701:
	case 1700:
		return true;
	}
	return false;
}

// The texts a message from libpq or the server must not hold.
struct SSecrets
{
	std::vector<std::string> words;

	void Add(const char* word)
	{
		// An empty word must stay out: Scrub would find it at every position and never finish.
		if (word != nullptr && *word != '\0')
			words.emplace_back(word);
	}
	std::string Scrub(std::string text) const
	{
		for (const std::string& word : words) {
			// The search resumes behind the three stars; otherwise a word that is itself "*" would
			// be found again in its own replacement without end.
			for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 3))
				text.replace(at, word.size(), "***");
		}
		return text;
	}
};

// Every double-quoted span of a message replaced, for a message about a
// connection string that may hold a password.
std::string WithoutQuotedParts(const std::string& text)
{
	std::string kept;
	bool quoted = false;
	for (char c : text) {
		if (c == '"') {
			// The quotes stay and what they enclose becomes an ellipsis: port "abc" reads port
			// "…". A quote that is never closed hides the rest of the message.
			kept += quoted ? "…\"" : "\"";
			quoted = !quoted;
		} else if (!quoted) {
			kept += c;
		}
	}
	return kept;
}

// As libpq tells a connection string from a database's name.
bool IsConnectionString(const std::string& conninfo)
{
	return conninfo.find('=') != std::string::npos || conninfo.rfind("postgresql://", 0) == 0 ||
	       conninfo.rfind("postgres://", 0) == 0;
}

// The options the connection string gives, or null with `whyNot`.
PQconninfoOption* ParseConnection(const std::string& conninfo, std::string* whyNot)
{
	// A bare database name is wrapped as a quoted dbname setting with backslashes and single
	// quotes escaped, so lab's becomes dbname='lab\'s' and the same parser serves both forms.
	std::string quoted = "dbname='";
	for (char c : conninfo)
		quoted += c == '\\' || c == '\'' ? std::string("\\") + c : std::string(1, c);
	quoted += "'";
	char* error = nullptr;
	PQconninfoOption* options =
	    PQconninfoParse(IsConnectionString(conninfo) ? conninfo.c_str() : quoted.c_str(), &error);
	if (options != nullptr)
		return options;
	// libpq quotes the words it stumbled on, which may be a password's.
	std::string why = error != nullptr ? OneLine(error) : "no memory";
	// "pass" in any letter case covers the keyword form, and '@' the user:password@host part of a
	// URI. Without either sign the message keeps its quoted words, which help to find the mistake.
	bool secret =
	    strcasestr(conninfo.c_str(), "pass") != nullptr || conninfo.find('@') != std::string::npos;
	*whyNot = "the connection string does not read: " + (secret ? WithoutQuotedParts(why) : why);
	PQfreemem(error);
	return nullptr;
}

// An option that is absent or empty gives null. The pointer belongs to `options`, so it must be
// used before PQconninfoFree.
const char* Option(const PQconninfoOption* options, const char* keyword)
{
	for (const PQconninfoOption* option = options; option->keyword != nullptr; option++) {
		if (strcmp(option->keyword, keyword) == 0)
			return option->val != nullptr && *option->val != '\0' ? option->val : nullptr;
	}
	return nullptr;
}

} // namespace

namespace {

// Gives an open connection that the caller must finish, or null with `whyNot`. The passwords are
// gathered in `secrets` before any message from libpq or the server is passed on.
PGconn* Connect(const STableSource& source, SSecrets* secrets, std::string* whyNot)
{
	// This parse serves to check the string and look for a password in it; the connection itself
	// is made from the original text below.
	PQconninfoOption* options = ParseConnection(source.path, whyNot);
	if (options == nullptr)
		return nullptr;
	bool holdsPassword = Option(options, "password") != nullptr;
	PQconninfoFree(options);
	if (holdsPassword) {
		*whyNot = "the connection string holds a password, which anyone may read on a command "
		          "line: give it with --password-file FILE or in PGPASSFILE";
		return nullptr;
	}
	std::string password;
	if (!source.passwordFile.empty() && !ReadPasswordFile(source.passwordFile, &password, whyNot))
		return nullptr;
	secrets->Add(password.c_str());
	secrets->Add(getenv("PGPASSWORD"));
	// The connection string's own settings win over the first two; the
	// password file's over everything.
	std::vector<const char*> keywords = {"fallback_application_name", "connect_timeout", "dbname"};
	// The timeout is in seconds, and a connect_timeout=3 in the connection string replaces the 10.
	// The arrays hold bare pointers, so `password` and `source` must outlive the connection call.
	std::vector<const char*> values = {"qvimport", "10", source.path.c_str()};
	if (!password.empty()) {
		keywords.push_back("password");
		values.push_back(password.c_str());
	}
	keywords.push_back(nullptr);
	values.push_back(nullptr);
	// The last argument has libpq expand dbname when it is a connection string. Later entries
	// override earlier ones, which is why the order of the arrays matters.
	PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 1);
	// libpq may have found the password elsewhere, such as in PGPASSFILE. It is noted after a
	// successful connection too, because errors of the query are scrubbed with the same list.
	if (connection != nullptr)
		secrets->Add(PQpass(connection));
	if (connection != nullptr && PQstatus(connection) == CONNECTION_OK)
		return connection;
	std::string why = connection != nullptr ? OneLine(PQerrorMessage(connection)) : "no memory";
	if (why.find("no password supplied") != std::string::npos)
		why += " (give it with --password-file FILE or in PGPASSFILE)";
	*whyNot = "cannot connect: " + secrets->Scrub(why);
	// A failed connection still has to be released, and its message is copied before that.
	PQfinish(connection);
	return nullptr;
}

// Prefers the server's primary message, which leaves out the severity, the hint and the quoted
// query; an error without that field gives its full text.
std::string ResultError(const PGresult* result, const SSecrets& secrets)
{
	const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
	return secrets.Scrub(OneLine(primary != nullptr ? primary : PQresultErrorMessage(result)));
}

// For commands that return no rows. The command appears in the error as it is written, so it must
// hold nothing secret.
bool Execute(PGconn* connection, const char* command, const SSecrets& secrets, std::string* whyNot)
{
	// Without memory or a connection PQexec may return null; libpq then reports a fatal status,
	// and the reason has to come from the connection.
	PGresult* result = PQexec(connection, command);
	bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
	if (!done)
		*whyNot = std::string(command) + " fails: " +
		          (result != nullptr ? ResultError(result, secrets)
		                             : secrets.Scrub(OneLine(PQerrorMessage(connection))));
	PQclear(result);
	return done;
}

// Declaring number types here keeps an all-NULL column numeric through Finish, so the extra pass
// StepSqlite makes is not needed.
void SetPostgresColumns(const PGresult* result, SourceColumns* columns)
{
	std::vector<std::string> names;
	std::vector<SourceColumns::EType> types;
	for (int i = 0; i < PQnfields(result); i++) {
		names.emplace_back(PQfname(result, i));
		types.push_back(IsNumberType(PQftype(result, i)) ? SourceColumns::kTypeNumbers
		                                                 : SourceColumns::kTypeText);
	}
	columns->SetColumns(names, types);
}

// Reads row 0 alone, as a result in single-row mode holds one row.
void AddPostgresRow(const PGresult* result, SourceColumns* columns)
{
	for (size_t column = 0; column < columns->CountColumns(); column++) {
		int i = int(column);
		// NULL is tested first because PQgetvalue returns an empty string for it, just as for an
		// empty text.
		if (PQgetisnull(result, 0, i))
			columns->AddMissing(column, "NULL");
		else if (PQftype(result, i) == 16)
			columns->AddText(column, PQgetvalue(result, 0, i)[0] == 't' ? "true" : "false");
		else if (IsNumberType(PQftype(result, i)))
			columns->AddCell(column, std::string_view(PQgetvalue(result, 0, i),
			                                          size_t(PQgetlength(result, 0, i))));
		else
			columns->AddText(column, std::string_view(PQgetvalue(result, 0, i),
			                                          size_t(PQgetlength(result, 0, i))));
	}
	columns->EndRow();
}

// Every result of the query, a row at a time; the first fault is kept and
// the rest read to the end, as libpq asks.
bool FetchRows(PGconn* connection, const SSecrets& secrets, STable* table, std::string* whyNot)
{
	SourceColumns columns(table);
	bool named = false;
	std::string fault;
	while (PGresult* result = PQgetResult(connection)) {
		ExecStatusType status = PQresultStatus(result);
		// Rows are followed by a closing PGRES_TUPLES_OK without rows. When nothing matches, that
		// result is the only one, so the columns may be named from either kind, but once.
		if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && !named) {
			SetPostgresColumns(result, &columns);
			named = true;
		}
		if (status == PGRES_SINGLE_TUPLE && fault.empty())
			AddPostgresRow(result, &columns);
		else if (status == PGRES_COMMAND_OK && fault.empty())
			fault = "the query gives no table of rows";
		else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && fault.empty())
			fault = "the query fails: " + ResultError(result, secrets);
		// The row's values live in the result, so they must be added, or the error's text copied,
		// before this.
		PQclear(result);
	}
	if (fault.empty() && columns.CountRows() == 0)
		fault = "the query gives no rows";
	// PostgreSQL allows a SELECT with an empty list, which returns rows without columns.
	if (fault.empty() && columns.CountColumns() == 0)
		fault = "the query gives no columns";
	if (!fault.empty()) {
		*whyNot = fault;
		return false;
	}
	return columns.Finish(whyNot);
}

// Nothing is committed: the transaction ends when the caller closes the connection, which also
// covers the early returns that leave results unread.
bool QueryPostgres(PGconn* connection, const std::string& query, const SSecrets& secrets,
                   STable* table, std::string* whyNot)
{
	if (!Execute(connection, "BEGIN TRANSACTION READ ONLY", secrets, whyNot))
		return false;
	// This call takes a single statement, so the query text cannot end the read-only transaction
	// and carry on with another. The last 0 asks for values as text, which AddPostgresRow relies
	// on.
	if (!PQsendQueryParams(connection, query.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
		*whyNot = "the query fails: " + secrets.Scrub(OneLine(PQerrorMessage(connection)));
		return false;
	}
	// libpq accepts this only right after the query is sent and before its first result is
	// fetched.
	if (!PQsetSingleRowMode(connection)) {
		*whyNot = "the rows cannot be read one at a time";
		return false;
	}
	return FetchRows(connection, secrets, table, whyNot);
}

} // namespace

bool ReadSqliteQuery(const STableSource& source, STable* table, std::string* whyNot)
{
	*table = STable();
	struct stat status;
	// Asked first because the system's reason, such as a file that does not exist, says more than
	// SQLite's general message about opening.
	if (stat(source.path.c_str(), &status) != 0) {
		*whyNot = std::string("cannot be read: ") + strerror(errno);
		return false;
	}
	sqlite3* database = nullptr;
	// SQLite reads the file lazily, so one that is no database may open here and fail in
	// PrepareSqlite. A failed open can still leave a handle, which has to be closed.
	if (sqlite3_open_v2(source.path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) !=
	    SQLITE_OK) {
		*whyNot = "cannot be opened: " +
		          OneLine(database != nullptr ? sqlite3_errmsg(database) : "no memory");
		sqlite3_close(database);
		return false;
	}
	// Waits up to 5000 milliseconds for another program's lock before giving up.
	sqlite3_busy_timeout(database, 5000);
	sqlite3_stmt* statement = nullptr;
	bool read = PrepareSqlite(database, source.query, &statement, whyNot) &&
	            StepSqlite(database, statement, table, whyNot);
	// The statement goes before the database, since sqlite3_close refuses while one is open;
	// finalizing a null statement does nothing.
	sqlite3_finalize(statement);
	sqlite3_close(database);
	// A failure midway leaves rows behind, so the caller gets an empty table instead of part of a
	// result.
	if (!read)
		*table = STable();
	return read;
}

bool ReadPostgresQuery(const STableSource& source, STable* table, std::string* whyNot)
{
	*table = STable();
	// Filled by Connect and then used to scrub the messages of the query.
	SSecrets secrets;
	PGconn* connection = Connect(source, &secrets, whyNot);
	if (connection == nullptr)
		return false;
	bool read = QueryPostgres(connection, source.query, secrets, table, whyNot);
	PQfinish(connection);
	if (!read)
		*table = STable();
	return read;
}

// A string that does not parse gives plain "postgres" and leaves `database` as it was.
std::string DescribePostgres(const std::string& conninfo, std::string* database)
{
	std::string why;
	PQconninfoOption* options = ParseConnection(conninfo, &why);
	if (options == nullptr)
		return "postgres";
	std::string description = "postgres";
	// The order is fixed here, not taken from the string: "host=db.example dbname=lab" gives
	// "postgres dbname=lab host=db.example". A parameter must be listed here to be shown, and the
	// password is not.
	for (const char* keyword : {"service", "dbname", "host", "hostaddr", "port", "user"}) {
		if (const char* value = Option(options, keyword))
			description += std::string(" ") + keyword + "=" + value;
	}
	if (database != nullptr) {
		const char* name = Option(options, "dbname");
		*database = name != nullptr ? name : "postgres";
	}
	// Freed last, because the values read above point into the options.
	PQconninfoFree(options);
	return description;
}
