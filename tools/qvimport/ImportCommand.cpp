// The importers' command line and reading.
#include "tools/qvimport/ImportCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "services/options/CommandLine.h"
#include "tools/common/ToolInput.h"
#include "tools/qvimport/ImportProgress.h"
#include "tools/qvimport/MappedTable.h"

namespace {

// Holds when text is longer than end and finishes with it. The length is compared first because
// the subtraction would otherwise wrap below zero and compare would throw for a position past the
// end. A text equal to end does not match, so ".qvd2" by itself is no output name, while "a.qvd2"
// is.
bool EndsWith(const std::string& text, const char* end)
{
	size_t length = strlen(end);
	return text.size() > length && text.compare(text.size() - length, length, end) == 0;
}

// Chooses the output's kind from the ending of command->out, with case significant. On an unknown
// ending it has already printed the reason, so the caller just returns an exit status.
bool SetOutput(SImportCommand* command)
{
	if (EndsWith(command->out, ".qvdist"))
		command->output = kOutputDistribution;
	else if (EndsWith(command->out, ".qvregr"))
		command->output = kOutputRegression;
	else if (EndsWith(command->out, ".qvd2"))
		command->output = kOutputVersion2;
	else {
		ImportError(command->out + ": the output's name must end in .qvdist, .qvregr or .qvd2");
		return false;
	}
	return true;
}

// Reads a text table by one of two ways: a named file is mapped into memory, while standard input,
// or a file that could not be mapped, is read whole into a buffer. ParseTable then gets a pointer
// and a size and is told through its last argument which way it was.
bool ReadTextTable(const SImportCommand& command, bool quiet, STable* table)
{
	const std::string name = InputName(command.table);
	MappedTable mapped;
	ByteBuffer bytes;
	std::string whyNot;
	// The message is handed over complete, with the program's name and the newline, before parsing
	// starts, since a file can be cut short while its mapped pages are being read.
	bool isMapped = !IsStandardInput(command.table) &&
	                mapped.Map(command.table, std::string("qvimport: ")
	                                              .append(name)
	                                              .append(": cannot be read: it was cut short "
	                                                      "while it was read; nothing written\n"));
	if (!isMapped && !ReadInput(command.table, &bytes, &whyNot)) {
		ImportError(name + ": cannot be read: " + whyNot);
		return false;
	}
	// Both mapped and bytes live to the end of the function, so text stays valid for the whole
	// parse whichever of them owns it.
	const char* text = isMapped ? mapped.Data() : bytes.data();
	size_t size = isMapped ? mapped.Size() : bytes.size();
	STableError error;
	SProgressCounts* progress = BeginProgressStep("reading", name, size, 0);
	// Pages of a mapped file may be given up as the parse passes them, as they can be read from
	// the file again; the bytes of the buffer have no such second source and are kept.
	bool read = ParseTable(text, size, command.badRows, table, &error, progress,
	                       isMapped ? kReleaseTableBytes : kKeepTableBytes);
	// The step is ended before the result is looked at, so a failed parse closes it too and its
	// error comes after.
	EndProgressStep();
	if (read)
		return true;
	if (!quiet)
		ImportError(FormatTableError(name, *table, error));
	return false;
}

// A column-store table: its name, and the columns the choice names (the
// plotted ones first), which are all the table gets.
int SetClickHouse(const CommandLine& line, const std::string& url, SImportCommand* command)
{
	// The fields of source were filled by the parser before this runs; what is added here is
	// derived from them and from the choice.
	STableSource& source = command->source;
	if (url.empty()) {
		if (!source.table.empty() || !source.where.empty() || !source.user.empty())
			return line.Refuse("--table, --where and --user are for --clickhouse");
		return -1;
	}
	if (source.table.empty())
		return line.Refuse("--clickhouse needs --table, the table whose rows are read");
	const SImportChoice& choice = command->choice;
	if (choice.x.empty())
		return line.Refuse("--clickhouse needs --x, the name of the column plotted as X");
	source.kind = kSourceClickHouse;
	source.path = url;
	// Gathers the column names in this fixed order, leaving out those not given and those already
	// there. For example, --x a --y b --by a --key c gives a, b, c, so a column used twice is
	// asked for once.
	for (const std::string* name : {&choice.x, &choice.y, &choice.by, &choice.label, &choice.key}) {
		bool repeated = false;
		for (const std::string& column : source.columns)
			repeated = repeated || column == *name;
		if (!name->empty() && !repeated)
			source.columns.push_back(*name);
	}
	// A key column that is plotted too is read as numbers, as a plot needs.
	if (choice.key != choice.x && choice.key != choice.y)
		source.key = choice.key;
	// From here on command->table, empty until now, holds the description of the source, which
	// later messages use as the input's name.
	command->table = DescribeSource(source);
	return -1;
}

// Exactly one of TABLE, --sqlite, --postgres and --clickhouse; a query for
// a database only.
int SetSource(const CommandLine& line, const std::string& sqlite, const std::string& postgres,
              const std::string& clickhouse, SImportCommand* command)
{
	STableSource& source = command->source;
	// Each comparison counts as 0 or 1, so a TABLE together with --sqlite gives 2 and is refused,
	// and no source at all gives 0 and gets the other message.
	int given = !command->table.empty() + !sqlite.empty() + !postgres.empty() + !clickhouse.empty();
	if (given != 1)
		return line.Refuse(given == 0 ? "give a TABLE, --sqlite FILE, --postgres CONNINFO or "
		                                "--clickhouse URL"
		                              : "give one of TABLE, --sqlite, --postgres and --clickhouse");
	if (!clickhouse.empty() && !source.query.empty())
		return line.Refuse("--query reads from --sqlite or --postgres; --clickhouse reads --table");
	// Called even without a --clickhouse URL, for its refusal of stray options. With a URL it has
	// settled everything, so its result is returned even when it is -1; the checks below concern
	// the other sources.
	if (int status = SetClickHouse(line, clickhouse, command); status >= 0 || !clickhouse.empty())
		return status;
	// Taken before command->table is overwritten below, since an empty TABLE is what tells that a
	// database was given.
	bool database = command->table.empty();
	if (database && source.query.empty())
		return line.Refuse(std::string(sqlite.empty() ? "--postgres" : "--sqlite") +
		                   " needs --query, the query whose rows are the table");
	if (!database && !source.query.empty())
		return line.Refuse("--query reads from --sqlite or --postgres, not from a TABLE");
	if (!source.passwordFile.empty() && postgres.empty())
		return line.Refuse("--password-file is for --postgres and --clickhouse");
	source.kind = !sqlite.empty()     ? kSourceSqlite
	              : !postgres.empty() ? kSourcePostgres
	                                  : SourceKindOf(command->table);
	// One of the two strings is empty here, so joining them yields the one that was given.
	source.path = database ? sqlite + postgres : command->table;
	if (database)
		command->table = DescribeSource(source);
	return -1;
}

} // namespace

// Runs the program's body and turns an exception that escapes it into one line on stderr and exit
// status 1. Otherwise the status is the one run returns.
int RunImportProgram(int (*run)(int, char**), int argc, char** argv)
{
	try {
		return run(argc, argv);
	} catch (const std::exception& error) {
		ImportError(std::string("stopped: ") + error.what());
	} catch (...) {
		ImportError("stopped by an unexpected error");
	}
	return 1;
}

void ImportError(const std::string& text)
{
	// The progress line is cleared first, so that the message does not land on the same terminal
	// line. The newline is added here, so text should not bring its own.
	ClearProgressLine();
	fprintf(stderr, "qvimport: %s\n", text.c_str());
}

// Declares the options, parses them, then checks what they mean together. Returns -1 when the
// command is ready to run, else the status the program should exit with.
int ParseImportCommand(const char* program, int argc, char** argv, SImportCommand* command)
{
	CommandLine line(program, "Turns a table of text (CSV, TSV, or columns separated by spaces), "
	                          "a statistics file (.sav, .dta, .sas7bdat) or the result of an SQL "
	                          "query into data sets, hands them to freqchart and fitchart, or "
	                          "writes them as a plot document or a version-2 data file.");
	// The options are bound to fields of the command and to locals of this function. They are
	// written when line.Parse runs, so the locals must outlive that call and are not to be read
	// before it.
	CLI::App& options = line.Options();
	options.footer("COL is a column's name from the header or its number from 1; a statistics "
	               "file's columns are its variables, a query's the columns of its result, a "
	               "--clickhouse table's columns by name.");
	SImportChoice& choice = command->choice;
	options
	    .add_option("--x", choice.x, "the column plotted as X; else the first column of numbers")
	    ->type_name("COL");
	options
	    .add_option("--y", choice.y,
	                "the column fitchart plots as Y; else the next column of "
	                "numbers")
	    ->type_name("COL");
	options.add_option("--by", choice.by, "one set per value of this column")->type_name("COL");
	options.add_option("--label", choice.label, "the column whose cells name the records")
	    ->type_name("COL");
	options
	    .add_option("--key", choice.key,
	                "the column whose values make the records' keys, the same in every "
	                "import, so that marks reach every copy of a record; else each import "
	                "has keys of its own")
	    ->type_name("COL");
	options.add_option("--name", choice.name, "the set's name; else the file's name")
	    ->type_name("NAME");
	options
	    .add_option("--send", command->send,
	                "hands the sets to every running plotter of that "
	                "kind, or starts one with them")
	    ->type_name("freqchart|fitchart|both");
	options
	    .add_option("--out", command->out,
	                "writes a freqchart document (.qvdist), a fitchart "
	                "document (.qvregr) or a version-2 data file (.qvd2)")
	    ->type_name("FILE");
	// Whole megabytes of the size the command came with, any remainder dropped; it serves as the
	// option's default.
	uint64 referenceMB = command->referenceSize >> 20;
	options
	    .add_option("--reference-above", referenceMB,
	                "sends sets whose message would pass MB megabytes as a reference to a "
	                "version-2 data file in the cache folder (0: always); larger than a "
	                "message holds, they always go so")
	    ->type_name("MB")
	    ->default_val(referenceMB);
	bool skipBad = false;
	options.add_flag("--skip-bad", skipBad, "skips malformed rows and says at the end how many");
	options.add_flag("--quiet", command->quiet,
	                 "shows no progress; on a terminal the rows read and written, the speed and "
	                 "the time left are shown on stderr");
	std::string sqlite, postgres;
	STableSource& source = command->source;
	options.add_option("--sqlite", sqlite, "reads the result of --query on this SQLite file")
	    ->type_name("FILE");
	options
	    .add_option("--postgres", postgres,
	                "reads the result of --query on this PostgreSQL database: key=value pairs "
	                "or a postgresql:// URI, without the password")
	    ->type_name("CONNINFO");
	options.add_option("--query", source.query, "the query whose rows are the table")
	    ->type_name("SQL");
	std::string clickhouse;
	options
	    .add_option("--clickhouse", clickhouse,
	                "reads --table from this column-store server's HTTP interface "
	                "(http://host:8123), without a user or password in it")
	    ->type_name("URL");
	options.add_option("--table", source.table, "the --clickhouse table read")->type_name("T");
	options
	    .add_option("--where", source.where,
	                "only the --clickhouse rows this one expression holds for, sent as written "
	                "(as WHERE (SQL))")
	    ->type_name("SQL");
	options.add_option("--user", source.user, "the --clickhouse user; else the server's default")
	    ->type_name("NAME");
	options
	    .add_option("--rows-limit", source.rowsLimit,
	                "the most --clickhouse rows read whole (10,000,000 unless given); a "
	                "larger table is sent and kept as table sets, whose rows stay on the "
	                "server and whose figures the server computes")
	    ->type_name("N")
	    ->check(CLI::PositiveNumber);
	options
	    .add_option("--points", source.points,
	                "the most rows fitchart draws of a --clickhouse table sent as table sets "
	                "(1,000,000 unless given); its figures are the whole table's")
	    ->type_name("N")
	    ->check(CLI::PositiveNumber);
	options
	    .add_option("--password-file", source.passwordFile,
	                "a file only its owner may read, whose first line is the database's "
	                "password (for --postgres, else PGPASSFILE, ~/.pgpass or PGPASSWORD give "
	                "it)")
	    ->type_name("FILE");
	options
	    .add_option("TABLE", command->table,
	                "the table of text or statistics file read; - reads standard input")
	    ->type_name("");
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	if (int status = SetSource(line, sqlite, postgres, clickhouse, command); status >= 0)
		return status;
	command->badRows = skipBad ? kSkipBadRows : kStopAtBadRow;
	// Capped at 2^40 megabytes so that the shift to bytes gives at most 2^60. Without the cap,
	// 2^44 would shift out to 0, which means that sets always go by reference. An ordinary value
	// such as 64 becomes 67,108,864.
	command->referenceSize = std::min(referenceMB, uint64(1) << 40) << 20;
	if (!command->send.empty() && command->send != "freqchart" && command->send != "fitchart" &&
	    command->send != "both")
		return line.Refuse("--send takes freqchart, fitchart or both, not " + command->send);
	// SetOutput has printed its own message, so the status is returned plainly instead of through
	// line.Refuse.
	if (!command->out.empty() && !SetOutput(command))
		return 1;
	return -1;
}

// Reads the table, then plans the import over it, then reports the notes. The plan refers to the
// table's columns by index, so the two belong together and the table's columns must not be
// reordered afterwards.
bool ReadImport(const SImportCommand& command, EImportMessages messages, STable* table,
                SImportPlan* plan)
{
	bool quiet = messages == kQuietMessages;
	const std::string name = InputName(command.table);
	std::string whyNot;
	// ReadTableSource hands its reason back to be printed here, whereas ReadTextTable prints its
	// own.
	if (command.source.kind != kSourceText) {
		if (!ReadTableSource(command.source, table, &whyNot)) {
			if (!quiet)
				ImportError(name + ": " + whyNot);
			return false;
		}
	} else if (!ReadTextTable(command, quiet, table)) {
		return false;
	}
	std::vector<std::string> notes;
	if (!PlanImport(*table, command.choice, SourceSetName(command.source), plan, &notes, &whyNot)) {
		if (!quiet)
			ImportError(name + ": " + whyNot);
		return false;
	}
	// Quiet callers get the table and plan but no notes, so the remaining ones are not even made.
	if (quiet)
		return true;
	std::vector<std::string> tableNotes = DescribeTableNotes(*table);
	notes.insert(notes.end(), tableNotes.begin(), tableNotes.end());
	std::vector<std::string> sourceNotes = DescribeSourceNotes(*table);
	notes.insert(notes.end(), sourceNotes.begin(), sourceNotes.end());
	ReportNotes(command, notes);
	return true;
}

// Prints one line for each note, in the order given, with the input's name in front. WriteDataFile
// uses it as well, for the names shortened while writing.
void ReportNotes(const SImportCommand& command, const std::vector<std::string>& notes)
{
	for (const std::string& note : notes)
		ImportError(InputName(command.table) + ": " + note);
}

void ReportSkippedRows(const SImportCommand& command, const STable& table)
{
	// Nothing is printed when no row was skipped; otherwise the line ends in "1 bad row skipped"
	// or, say, "3 bad rows skipped".
	if (table.skippedRows > 0)
		ImportError(InputName(command.table) + ": " + std::to_string(table.skippedRows) +
		            (table.skippedRows == 1 ? " bad row" : " bad rows") + " skipped");
}

// Splits at the last slash: "a/b.csv" gives "a" and "b.csv", "b.csv" gives "." and "b.csv", and
// "a/" gives "a" and an empty name. A slash at the very start is a case of its own, since "/b.csv"
// would otherwise get an empty folder instead of "/". folder must not point at path itself, which
// is read again for the name after folder is set.
void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
	size_t slash = path.find_last_of('/');
	*folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
	*name = slash == std::string::npos ? path : path.substr(slash + 1);
}
