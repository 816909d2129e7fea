// qvimport on data where it already lives: statistics files written by
// libreadstat's own writer, an SQLite file, and a PostgreSQL server of the
// test's own. The real program runs; its documents are read back.
#include <cmath>
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/qvimport/ImportRun.h"
#include "tests/qvimport/PostgresServer.h"
#include "tests/qvimport/StatisticsFiles.h"

namespace {

// Runs qvimport on statistics files, SQLite queries and PostgreSQL queries, and checks its status,
// its printed text and the document it writes. The tests for good input read the document back
// with ReadSets and flatten each set with FieldNames and Records, so that one string comparison
// covers names, order and missing values. The tests for bad input go through tables of cases and
// hand each run to ExpectRefused. Each test works in a temporary folder of its own, and the SQL
// tests fill their database before the import runs.
std::vector<std::unique_ptr<QVData>> ReadSets(const std::string& path)
{
	RegisterDataModelClasses();
	BMessage document;
	std::vector<std::unique_ptr<QVData>> sets;
	EXPECT_TRUE(ReadMessageFile(path, &document)) << path;
	BMessage archive;
	for (int32 i = 0; document.FindMessage(kDataSetField, i, &archive) == B_OK; i++)
		sets.emplace_back(new QVData(&archive));
	return sets;
}

std::string FieldNames(const QVData& set)
{
	// Joins the names in field order, so a comparison also fixes which column became which field:
	// "age,score,id" means age is field 0.
	std::string names;
	for (short field = 0; field < set.NumFields(); field++)
		names.append(field > 0 ? "," : "").append(set.FieldType(field)->FieldName());
	return names;
}

// "Lyon:34/12.5 Turku:-/11": each record's name and its X and Y, "-" for a
// missing value.
std::string Records(const QVData& set)
{
	std::string text;
	for (long i = 0; i < set.NumRecords(); i++) {
		QVDataRec* record = set.DataRecord(i);
		text.append(i > 0 ? " " : "").append(record->RecordName()).append(":");
		// X is printed before Y whatever their field numbers are, and the slash goes in front of
		// Y.
		for (short field : {set.XField(), set.YField()}) {
			float value = 0;
			// The dash stays when Value reports no valid number for the slot, so a missing value
			// cannot be mistaken for a zero.
			char number[32] = "-";
			if (record->Value(field, value))
				snprintf(number, sizeof(number), "%g", double(value));
			text.append(field == set.YField() ? "/" : "").append(number);
		}
	}
	return text;
}

// The program's one line for a bad input, its status, and that nothing was
// written.
void ExpectRefused(const SRun& run, const std::string& line, const std::string& out)
{
	// The error text is compared whole, so a second line, a note or a warning beside the expected
	// one fails the test too.
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.errors, line + "\n");
	EXPECT_EQ(run.output, "");
	EXPECT_FALSE(Exists(out)) << out;
}

// A labelled variable groups the respondents and another names them; each
// format's refusal (a declared code, a tagged value) and the system's missing
// value leave their slots invalid, and the notes give what the file says of
// its variables.
TEST(SourcesTest, AStatisticsFileBecomesSetsNamedByItsLabels)
{
	TempFolder folder;
	// The SAS file is written without value labels, so its sets are named by the bare codes 1 and
	// 2, where the other two formats show male and female.
	const struct
	{
		EStatisticsFormat format;
		const char* male;
		const char* female;
	} cases[] = {{kFormatSav, "male", "female"},
	             {kFormatDta, "male", "female"},
	             {kFormatSas7bdat, "1", "2"}};
	for (const auto& test : cases) {
		std::string file = folder / (std::string("survey") + StatisticsExtension(test.format));
		SCOPED_TRACE(file);
		ASSERT_TRUE(WriteFile(file, StatisticsFileBytes(test.format, SurveyFile(test.format))));
		// The three formats share one output path, so each later import writes over the document
		// of the one before; it has to be read back within the same pass.
		std::string out = folder / "survey.qvregr";
		SRun run = Import(
		    {"--by", "sex", "--label", "town", "--x", "age", "--y", "score", "--out", out, file});
		ASSERT_EQ(run.status, 0) << run.errors;
		auto sets = ReadSets(out);
		ASSERT_EQ(sets.size(), 2u);
		EXPECT_STREQ(sets[0]->SetName(), test.male);
		EXPECT_STREQ(sets[1]->SetName(), test.female);
		// The X and Y columns come first and the remaining column of numbers follows. The columns
		// given to --by and --label do not become fields.
		EXPECT_EQ(FieldNames(*sets[0]), "age,score,id");
		// Rows 1, 4 and 6 of the survey are the men: row 4 has no age and row 6 no score, so their
		// slots show a dash on the matching side.
		EXPECT_EQ(Records(*sets[0]), "Lyon:34/12.5 Turku:-/11 Lyon:40/-");
		// Rows 2, 3 and 5 are the women. Row 3 is the refusal, so its age is missing although a
		// .sav stores the number 99 there.
		EXPECT_EQ(Records(*sets[1]), "Gent:51/7.25 Lyon:-/9 Gent:28/15.5");
		// The exact notes are checked for the .sav alone, because they differ by format: a refusal
		// is spelled 99 here but as a tag elsewhere, and the SAS file has no named values.
		if (test.format != kFormatSav)
			continue;
		const std::string note = "qvimport: " + file + ": ";
		// The notes on missing cells come first, in column order, and then those on labels. Age
		// counts two missing cells, the refusal stored as 99 and the system's missing value.
		EXPECT_EQ(run.errors,
		          note + "column 3 (\"age\"): 2 cells taken as missing: 1 \"99\", 1 \".\"\n" +
		              note + "column 4 (\"score\"): 1 cell taken as missing: 1 \".\"\n" + note +
		              "column 2 (\"sex\"): \"Sex of the respondent\"; 2 values named (1 "
		              "\"male\", 2 \"female\"), which --by and --label show\n" +
		              note +
		              "column 3 (\"age\"): \"Age in years\"; 1 value named (99 \"refused\"), "
		              "which --by and --label show\n" +
		              note + "column 5 (\"town\"): \"Home town\"\n");
		EXPECT_EQ(run.output, "male: 3 records, age/score\nfemale: 3 records, age/score\n");
	}
}

// One line naming the file and the reason, status 1, and no file, for a
// plot document and a version-2 data file alike.
TEST(SourcesTest, ABadStatisticsFileIsOneLineAndWritesNothing)
{
	TempFolder folder;
	std::string survey = StatisticsFileBytes(kFormatSav, SurveyFile(kFormatSav));
	std::string damaged = survey;
	// Only the first four bytes change and the length stays the same, so this case is refused for
	// its content and not for being cut short.
	for (size_t i = 0; i < 4; i++)
		damaged[i] = 'X';
	SStatFile words;
	// This file is well formed but has a single text column, so it gets through the reader and is
	// refused for having nothing to plot.
	words.variables = {{"town", "", true, {}, {}}};
	words.rows = {{Text("Lyon")}, {Text("Gent")}};
	const struct
	{
		const char* file;
		std::string bytes;
		const char* why;
	} cases[] = {
	    {"cut.sav", survey.substr(0, survey.size() - 12),
	     "cannot be read as an SPSS data file: File did not contain the expected number of "
	     "rows"},
	    {"damaged.sav", damaged,
	     "cannot be read as an SPSS data file: Invalid file, or file has unsupported features"},
	    {"empty.dta", "",
	     "cannot be read as a Stata data file: the file ends too soon: it is cut short, or is "
	     "not a Stata data file"},
	    {"table.sav", "x,y\n1,2\n",
	     "cannot be read as an SPSS data file: the file ends too soon: it is cut short, or is not "
	     "an SPSS data file"},
	    {"words.sav", StatisticsFileBytes(kFormatSav, words), "no column holds numbers"},
	};
	for (const auto& test : cases) {
		std::string file = folder / test.file;
		ASSERT_TRUE(WriteFile(file, test.bytes));
		// Both document kinds are tried for each bad file, and the expected line is the same for
		// both because the fault lies in the input.
		for (const char* out : {"out.qvdist", "out.qvd2"}) {
			SCOPED_TRACE(std::string(test.file) + " to " + out);
			SRun run = Import({"--out", folder / out, file});
			ExpectRefused(run, "qvimport: " + file + ": " + test.why, folder / out);
		}
	}
	// No file of this name was written, so the reason is the system's own message and not one
	// about the format.
	SRun run = Import({"--out", folder / "out.qvdist", folder / "none.sas7bdat"});
	ExpectRefused(run,
	              "qvimport: " + folder / "none.sas7bdat" +
	                  ": cannot be read: No such file or directory",
	              folder / "out.qvdist");
}

// Makes a table of four runs in two labs, with the load of run b left NULL to give one missing
// cell. The function returns void because gtest's ASSERT macros need that.
void MakeDatabase(const std::string& path)
{
	sqlite3* database = nullptr;
	ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
	const char* script =
	    "CREATE TABLE runs (lab TEXT, run TEXT, speed REAL, load REAL);"
	    "INSERT INTO runs VALUES ('north', 'a', 2.5, 10), ('south', 'b', 3.5, NULL),"
	    "  ('north', 'c', 4.5, 30), ('south', 'd', 5.5, 40);";
	char* error = nullptr;
	ASSERT_EQ(sqlite3_exec(database, script, nullptr, nullptr, &error), SQLITE_OK) << error;
	// The connection is closed before qvimport, a separate process, opens the same file.
	sqlite3_close(database);
}

// The query's columns are the table's: --by, --label, --x and --y name them
// as they name a CSV's.
TEST(SourcesTest, AnSqliteQueryBecomesSets)
{
	TempFolder folder;
	std::string database = folder / "lab.db";
	MakeDatabase(database);
	std::string out = folder / "lab.qvregr";
	SRun run = Import({"--sqlite", database, "--query", "SELECT * FROM runs ORDER BY run", "--by",
	                   "lab", "--label", "run", "--x", "load", "--y", "speed", "--out", out});
	ASSERT_EQ(run.status, 0) << run.errors;
	// A successful run may still print notes to the error stream. Here the single NULL in load is
	// reported, with the column numbered from 1 in the query's result.
	EXPECT_EQ(run.errors, "qvimport: " + database +
	                          ": column 4 (\"load\"): 1 cell taken as missing: 1 \"NULL\"\n");
	auto sets = ReadSets(out);
	ASSERT_EQ(sets.size(), 2u);
	EXPECT_STREQ(sets[0]->SetName(), "north");
	// X is load and Y is speed, the reverse of their order in the table, so run a, with speed 2.5
	// and load 10, reads 10/2.5.
	EXPECT_EQ(Records(*sets[0]), "a:10/2.5 c:30/4.5");
	EXPECT_EQ(Records(*sets[1]), "b:-/3.5 d:40/5.5");

	// Without --by the rows form one set, which takes its name from lab.db without the extension.
	// The run writes over the document already at this path.
	run = Import({"--sqlite", database, "--query", "SELECT speed FROM runs", "--out", out});
	ASSERT_EQ(run.status, 0) << run.errors;
	EXPECT_STREQ(ReadSets(out)[0]->SetName(), "lab") << "the file names the set";
}

TEST(SourcesTest, AnSqliteFaultIsOneLineAndWritesNothing)
{
	TempFolder folder;
	std::string database = folder / "lab.db";
	MakeDatabase(database);
	std::string out = folder / "out.qvdist";
	// The first four cases fail on the database or the query, and their lines name the database
	// file. The last three are wrong combinations of options, so their lines point to --help
	// instead.
	const struct
	{
		std::vector<std::string> arguments;
		std::string line;
	} cases[] = {
	    {{"--sqlite", database, "--query", "SELECT * FROM nowhere"},
	     "qvimport: " + database + ": the query fails: no such table: nowhere"},
	    {{"--sqlite", database, "--query", "SELECT lab, run FROM runs"},
	     "qvimport: " + database + ": no column holds numbers"},
	    {{"--sqlite", database, "--query", "SELECT speed FROM runs", "--x", "load"},
	     "qvimport: " + database + ": --x \"load\" names no column (the table has 1)"},
	    {{"--sqlite", folder / "none.db", "--query", "SELECT 1"},
	     "qvimport: " + folder / "none.db" + ": cannot be read: No such file or directory"},
	    {{"--sqlite", database},
	     "qvimport: --sqlite needs --query, the query whose rows are the table (qvimport --help "
	     "lists the options)"},
	    {{"--sqlite", database, "--query", "SELECT 1", database},
	     "qvimport: give one of TABLE, --sqlite, --postgres and --clickhouse (qvimport --help "
	     "lists the options)"},
	    {{"--query", "SELECT 1", database},
	     "qvimport: --query reads from --sqlite or --postgres, not from a TABLE (qvimport --help "
	     "lists the options)"},
	};
	for (const auto& test : cases) {
		std::vector<std::string> arguments = test.arguments;
		// The output option is added after everything else, so in the cases with a TABLE it
		// follows that argument and must still be understood.
		arguments.insert(arguments.end(), {"--out", out});
		SCOPED_TRACE(test.line);
		ExpectRefused(Import(arguments), test.line, out);
	}
	// Besides no output, this shows that asking for none.db did not create it, which SQLite's
	// plain sqlite3_open would do.
	EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"lab.db"});
}

// A file only its owner may read, holding `text`.
std::string PrivateFile(const TempFolder& folder, const std::string& name, const std::string& text)
{
	std::string path = folder / name;
	EXPECT_TRUE(WriteFile(path, text));
	// Both uses need the narrow mode: qvimport refuses a --password-file that others may read, and
	// libpq ignores a password file open to group or others.
	chmod(path.c_str(), 0600);
	return path;
}

// Rows of two groups, more than fit in one of the server's messages, read a
// row at a time; the password comes from --password-file or from PGPASSFILE
// and is nowhere in what the program says or writes.
TEST(SourcesTest, APostgresQueryBecomesSets)
{
	TempFolder folder;
	// The server keeps its socket under the folder. Being declared after the folder, it is
	// destroyed before it, since C++ destroys locals in reverse order.
	PostgresServer server(folder.Path());
	std::string whyNot;
	ASSERT_TRUE(server.Start(&whyNot)) << whyNot;
	// Row i has half = i * 0.5 and rest = i modulo 7, so row 8 holds 4 and 1. The names r1 to
	// r20000 let a record be traced back to its row.
	ASSERT_TRUE(server.Execute("CREATE TABLE trials AS SELECT i AS id, "
	                           "  CASE WHEN i % 2 = 0 THEN 'even' ELSE 'odd' END AS parity, "
	                           "  i * 0.5 AS half, (i % 7)::float8 AS rest, 'r' || i AS name "
	                           "FROM generate_series(1, 20000) AS i",
	                           &whyNot))
	    << whyNot;
	// The file ends in a newline that is not part of the password; the login succeeds only if the
	// reader drops it.
	std::string password = PrivateFile(folder, "password", server.Password() + "\n");
	// A libpq password file has the fields host, port, database, user and password; the stars
	// match any value of the first three.
	std::string passFile =
	    PrivateFile(folder, "pgpass", "*:*:*:quorvel:" + server.Password() + "\n");
	std::string out = folder / "trials.qvregr";
	const std::string query = "SELECT * FROM trials ORDER BY id";
	for (int form = 0; form < 2; form++) {
		SCOPED_TRACE(form == 0 ? "--password-file" : "PGPASSFILE");
		// In the first form the variable points to a file that does not exist, so the password can
		// only have come from --password-file.
		ScopedVariable passVariable("PGPASSFILE", form == 0 ? folder / "none" : passFile);
		std::vector<std::string> arguments = {"--postgres", server.Connection(),
		                                      "--query",    query,
		                                      "--by",       "parity",
		                                      "--label",    "name",
		                                      "--x",        "half",
		                                      "--y",        "rest",
		                                      "--out",      out};
		if (form == 0)
			arguments.insert(arguments.end(), {"--password-file", password});
		SRun run = Import(arguments);
		ASSERT_EQ(run.status, 0) << run.errors;
		EXPECT_EQ(run.errors, "");
		// Of the ids 1 to 20000 half are odd and half even, and the odd set comes first because
		// the rows are ordered by id and start at 1.
		EXPECT_EQ(run.output, "odd: 10000 records, half/rest\neven: 10000 records, half/rest\n");
		auto sets = ReadSets(out);
		ASSERT_EQ(sets.size(), 2u);
		EXPECT_EQ(FieldNames(*sets[0]), "half,rest,id");
		// The first 23 characters cover three whole records and the start of the fourth. Row 6,
		// for example, has half 3 and rest 6.
		EXPECT_EQ(Records(*sets[1]).substr(0, 23), "r2:1/2 r4:2/4 r6:3/6 r8");
		EXPECT_EQ(ReadFile(out).find(server.Password()), std::string::npos);
	}
}

// Each fault is one line naming the database, status 1 and no file, and
// the password is in none of them.
TEST(SourcesTest, APostgresFaultIsOneLineWithoutThePassword)
{
	TempFolder folder;
	PostgresServer server(folder.Path());
	std::string whyNot;
	ASSERT_TRUE(server.Start(&whyNot)) << whyNot;
	ASSERT_TRUE(server.Execute("CREATE TABLE t AS SELECT 1 AS x, 'a' AS word", &whyNot)) << whyNot;
	std::string right = PrivateFile(folder, "right", server.Password() + "\n");
	// The wrong password contains the right one, so the search for the right one in the errors
	// would also catch a message that repeats the wrong one.
	std::string wrong = PrivateFile(folder, "wrong", "not-" + server.Password() + "\n");
	std::string open = folder / "open";
	// This file holds the correct password, so the only reason left to refuse it is its mode.
	ASSERT_TRUE(WriteFile(open, server.Password()));
	chmod(open.c_str(), 0644);
	// With this variable set, libpq does not fall back on a password file in the home directory,
	// so the cases without --password-file really have no password.
	ScopedVariable noPassFile("PGPASSFILE", folder / "none");
	const std::string connection = server.Connection();
	const std::string name = "qvimport: postgres dbname=postgres host=" + folder.Path() +
	                         "/postgres port=5432 user=quorvel: ";
	const std::string socket =
	    "connection to server on socket \"" + folder.Path() + "/postgres/.s.PGSQL.5432\" failed: ";
	// An empty passwordFile leaves the option out. In the case ending in "oops" the connection
	// string cannot be parsed, so the line has no database details, and it shows an ellipsis in
	// place of each quoted part, since such a part could be a piece of the password.
	const struct
	{
		std::string connection;
		std::string passwordFile;
		const char* query;
		std::string line;
	} cases[] = {
	    {connection, right, "SELECT * FROM nowhere",
	     name + "the query fails: relation \"nowhere\" does not exist"},
	    {connection, right, "SELECT word FROM t", name + "no column holds numbers"},
	    {connection, right, "SELECT x FROM t WHERE x > 1", name + "the query gives no rows"},
	    {connection, right, "DELETE FROM t",
	     name + "the query fails: cannot execute DELETE in a read-only transaction"},
	    {connection, wrong, "SELECT x FROM t",
	     name + "cannot connect: " + socket +
	         "FATAL: password authentication failed for user \"quorvel\""},
	    {connection, "", "SELECT x FROM t",
	     name + "cannot connect: " + socket +
	         "fe_sendauth: no password supplied (give it with --password-file FILE or in "
	         "PGPASSFILE)"},
	    {connection + " password=" + server.Password(), "", "SELECT x FROM t",
	     name + "the connection string holds a password, which anyone may read on a command "
	            "line: give it with --password-file FILE or in PGPASSFILE"},
	    {connection + " password=" + server.Password() + " oops", "", "SELECT x FROM t",
	     "qvimport: postgres: the connection string does not read: missing \"…\" after \"…\" in "
	     "connection info string"},
	    {connection, open, "SELECT x FROM t",
	     name + "--password-file " + open +
	         ": others may read it (mode 644); it must be readable by its owner only (chmod 600)"},
	};
	std::string out = folder / "out.qvdist";
	for (const auto& test : cases) {
		SCOPED_TRACE(test.line);
		std::vector<std::string> arguments = {"--postgres", test.connection, "--query",
		                                      test.query,   "--out",         out};
		if (!test.passwordFile.empty())
			arguments.insert(arguments.end(), {"--password-file", test.passwordFile});
		SRun run = Import(arguments);
		ExpectRefused(run, test.line, out);
		// The exact comparison above already fixes the text; this check also fails if an expected
		// line in the table itself held the password.
		EXPECT_EQ(run.errors.find(server.Password()), std::string::npos);
	}

	// Once the server is down.
	server.Stop();
	// The password is right, so the missing socket is the only fault. libpq reports it on two
	// lines, which must come out joined by a semicolon to keep the error to one line.
	SRun run = Import({"--postgres", connection, "--password-file", right, "--query",
	                   "SELECT x FROM t", "--out", out});
	ExpectRefused(run,
	              name + "cannot connect: " + socket +
	                  "No such file or directory; Is the server running locally and accepting "
	                  "connections on that socket?",
	              out);
}

} // namespace
