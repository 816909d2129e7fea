// qvimport on a table of a column-store server of the test's own, alone and
// spread over two shards behind a Distributed table: the table read whole is
// the table the same rows give as CSV, and each fault is one line naming the
// server and the table, without the password.
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/TableSet.h"
#include "tests/common/ClickHouseServers.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/Programs.h"
#include "tests/qvimport/ImportRun.h"
#include "tools/qvimport/TableSource.h"
#include "tools/qvimport/TableText.h"

namespace {

// The length of trials and of spread: the two inserts into part (1200 and 800) must add up to it,
// and the tests below spell out counts drawn from it, such as 400 missing cells and 1900 filtered
// rows, so changing it means changing those too.
const int kRows = 2000;

// A file only its owner may read, holding `text`.
std::string PrivateFile(const TempFolder& folder, const std::string& name, const std::string& text)
{
	std::string path = folder / name;
	EXPECT_TRUE(WriteFile(path, text));
	// The mode is set outright, so it does not depend on the umask of whoever runs the tests.
	chmod(path.c_str(), 0600);
	return path;
}

// "trials" on the first server; "part" on each shard (1..1200 on the first,
// the rest on the second) and "spread" over both. Every fifth "rest" is NULL.
class ClickHouseImportTest : public testing::Test
{
protected:
	// Runs once, before the first test of the suite. The tests share these tables and only read
	// them, so a test that changed a table would alter the counts the others expect.
	static void SetUpTestSuite()
	{
		ClickHouseServers& servers = ClickHouseServers::Get();
		// No tables are made when the servers are not up; SetUp checks the same thing again before
		// each test.
		if (!servers.Started())
			return;
		const std::string columns = "(id UInt32, half Float64, rest Nullable(Int32), parity "
		                            "String, name String) ENGINE = MergeTree ORDER BY id";
		// system.numbers counts from 0, hence the + 1. The later expressions use the alias id, not
		// number: id 5 gives 2.5, NULL, odd, r5, and id 7 gives 3.5, 0, odd, r7.
		const std::string rows = "SELECT toUInt32(number + 1) AS id, id * 0.5, "
		                         "if(id % 5 = 0, NULL, toInt32(id % 7)), "
		                         "if(id % 2 = 0, 'even', 'odd'), concat('r', toString(id)) "
		                         "FROM system.numbers ";
		servers.Run("CREATE TABLE trials " + columns);
		servers.Run("INSERT INTO trials " + rows + "LIMIT " + std::to_string(kRows));
		for (ClickHouseServer* server : {&servers.First(), &servers.Second()})
			servers.Run("CREATE TABLE part " + columns, server);
		servers.Run("INSERT INTO part " + rows + "LIMIT 1200", &servers.First());
		// Skips ids 1 to 1200 and takes 1201 to 2000, so no id lies on both shards and a read of
		// spread gives each row once.
		servers.Run("INSERT INTO part " + rows + "LIMIT 800 OFFSET 1200", &servers.Second());
		// A Distributed table holds no rows of its own: it takes its columns from part, which must
		// therefore exist first, and a read gathers the rows of part on both shards.
		servers.Run("CREATE TABLE spread AS part ENGINE = Distributed(shards, default, part)");
		servers.Run("CREATE TABLE wide (id UInt32, half Float64) ENGINE = MergeTree ORDER BY id");
		// Ids 16777200 to 16777239, on both sides of 16777216 (2 to the 24th), above which a float
		// no longer holds every whole number.
		servers.Run("INSERT INTO wide SELECT toUInt32(16777200 + number), number * 0.5 "
		            "FROM system.numbers LIMIT 40");
	}

	void SetUp() override
	{
		ASSERT_SERVERS_STARTED();
		// Comes after the check above, since it asks the running server for its password. The
		// newline ends the line in the file and is no part of the password.
		fPassword = PrivateFile(fFolder, "password", First().Password() + "\n");
	}

	static ClickHouseServer& First() { return ClickHouseServers::Get().First(); }

	// The columns are named in the order the table read is to have them, not the server's order; a
	// test sets the filter or the key itself afterwards.
	STableSource Source(const std::string& table, std::vector<std::string> columns)
	{
		STableSource source;
		source.kind = kSourceClickHouse;
		source.path = First().Url();
		source.table = table;
		source.user = First().User();
		source.passwordFile = fPassword;
		source.columns = std::move(columns);
		return source;
	}

	TempFolder fFolder;
	std::string fPassword;
};

// The same rows as CSV, as a user would export them.
std::string TrialsCsv(bool (*keep)(int))
{
	// The same column order as the test asks of the server, because ExpectSameTable compares
	// columns by position.
	std::string text = "half,rest,parity,name,id\n";
	for (int id = 1; id <= kRows; id++) {
		if (!keep(id))
			continue;
		char line[96];
		// Id 9 gives "4.5,2,odd,r9,9" and id 10 gives "5,,even,r10,10", the empty cell standing
		// for NULL. %g keeps six digits, enough for halves up to 1000 such as 999.5. The temporary
		// string behind c_str() lives until the call has returned.
		snprintf(line, sizeof(line), "%g,%s,%s,r%d,%d\n", id * 0.5,
		         id % 5 == 0 ? "" : std::to_string(id % 7).c_str(), id % 2 == 0 ? "even" : "odd",
		         id, id);
		text += line;
	}
	return text;
}

// Each row as text, sorted: a table keeps no order of its rows.
std::vector<std::string> SortedRows(const STable& table)
{
	// The table is stored by column, so every row's text grows by one cell on each pass of the
	// outer loop.
	std::vector<std::string> rows(table.CountRows());
	for (const STableColumn& column : table.columns) {
		for (size_t row = 0; row < rows.size(); row++) {
			// A missing number is a NaN, which is unequal even to itself; written as NA, missing
			// cells of both tables compare equal.
			if (column.kind == kColumnNumbers)
				rows[row] += std::isnan(column.numbers[row])
				                 ? std::string("NA")
				                 : std::to_string(double(column.numbers[row]));
			else
				rows[row] += column.texts[row];
			// Without a mark between cells, "1" then "23" would read the same as "12" then "3".
			rows[row] += "|";
		}
	}
	std::sort(rows.begin(), rows.end());
	return rows;
}

// The ASSERT leaves only this function, so the caller goes on to its next case; it also keeps the
// loop from indexing columns that were not read.
void ExpectSameTable(const STable& read, const STable& csv)
{
	ASSERT_EQ(read.columns.size(), csv.columns.size());
	for (size_t i = 0; i < csv.columns.size(); i++) {
		EXPECT_EQ(read.columns[i].name, csv.columns[i].name);
		EXPECT_EQ(read.columns[i].kind, csv.columns[i].kind) << csv.columns[i].name;
	}
	EXPECT_EQ(SortedRows(read), SortedRows(csv));
}

TEST_F(ClickHouseImportTest, ATableReadWholeIsTheTableItsCsvGives)
{
	// Each keep must choose the same ids as its where. The last case keeps 150 odd ids below 300
	// and 50 above 1900, which lie on different shards, so the filter has to work on both.
	const struct
	{
		const char* table;
		const char* where;
		bool (*keep)(int);
	} cases[] = {
	    {"trials", "", [](int) { return true; }},
	    {"spread", "", [](int) { return true; }},
	    {"spread", "parity = 'odd' AND (id < 300 OR id > 1900)",
	     [](int id) { return id % 2 == 1 && (id < 300 || id > 1900); }},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(std::string(test.table) + " " + test.where);
		STableSource source = Source(test.table, {"half", "rest", "parity", "name", "id"});
		source.where = test.where;
		STable read;
		std::string whyNot;
		ASSERT_TRUE(ReadTableSource(source, &read, &whyNot)) << whyNot;
		std::string csv = TrialsCsv(test.keep);
		STable expected;
		STableError error;
		// The empty cells of rest must come out as missing numbers here, as the server's NULLs do
		// in the table read, or the sorted rows would differ.
		ASSERT_TRUE(ParseTable(csv.data(), csv.size(), kStopAtBadRow, &expected, &error));
		ExpectSameTable(read, expected);
	}
}

// Keys past what a float tells apart (16777217 is 16777216 as a float) stay
// one a row, each the text the server writes, as a plot of the table set
// keys the same rows.
TEST_F(ClickHouseImportTest, AKeyColumnOfLargeNumbersKeepsEveryRowApart)
{
	STableSource source = Source("wide", {"half", "id"});
	// Being the key is what makes id come back as text, although the server holds it as a number.
	source.key = "id";
	STable read;
	std::string whyNot;
	ASSERT_TRUE(ReadTableSource(source, &read, &whyNot)) << whyNot;
	ASSERT_EQ(read.columns.size(), 2u);
	ASSERT_EQ(read.columns[1].kind, kColumnText);
	std::vector<std::string> ids = read.columns[1].texts;
	// Sorting as text is sorting by value here, since all the ids have eight digits.
	std::sort(ids.begin(), ids.end());
	EXPECT_EQ(ids.front(), "16777200");
	EXPECT_EQ(ids.back(), "16777239");

	// The same read through the program: 40 records means no two ids were merged.
	SRun run = Import({"--clickhouse", First().Url(), "--table", "wide", "--user", First().User(),
	                   "--password-file", fPassword, "--x", "half", "--key", "id", "--out",
	                   fFolder / "wide.qvdist"});
	EXPECT_EQ(run.status, 0) << run.errors;
	EXPECT_NE(run.output.find("40 records"), std::string::npos) << run.output;
}

TEST_F(ClickHouseImportTest, TheProgramMakesSetsOfTheTable)
{
	std::string out = fFolder / "spread.qvregr";
	SRun run = Import({"--clickhouse", First().Url(), "--table", "spread", "--user", First().User(),
	                   "--password-file", fPassword, "--x", "half", "--y", "rest", "--by", "parity",
	                   "--out", out});
	ASSERT_EQ(run.status, 0) << run.errors;
	// Every fifth of 2000 rows is NULL, so 400 cells. Column 2 is the place among the columns
	// asked for (half, rest, parity); in the table itself rest is third. The note goes to the
	// error output although the run succeeds.
	EXPECT_EQ(run.errors, "qvimport: clickhouse 127.0.0.1:" + std::to_string(First().HttpPort()) +
	                          " table spread: column 2 (\"rest\"): 400 cells taken as missing: "
	                          "400 \"NULL\"\n");
	// Rows with a missing rest stay in their set: 200 of the odd ids are multiples of 5, yet the
	// set has 1000 records.
	EXPECT_NE(run.output.find("odd: 1000 records, half/rest\n"), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("even: 1000 records, half/rest\n"), std::string::npos) << run.output;
	EXPECT_EQ(ReadFile(out).find(First().Password()), std::string::npos);
}

// Each fault: status 1, one line naming the server and the table, no file,
// and never the password.
TEST_F(ClickHouseImportTest, EachFaultIsOneLineNamingTheServer)
{
	// The wrong password contains the right one, so the search for the right one below would find
	// either of them in the error text.
	std::string wrong = PrivateFile(fFolder, "wrong", "not-" + First().Password() + "\n");
	const std::string url = First().Url();
	const std::string name =
	    "qvimport: clickhouse 127.0.0.1:" + std::to_string(First().HttpPort()) + " table trials: ";
	// The arguments are added to those all cases share, and line is only the start of the expected
	// error, as the server may add words of its own.
	const struct
	{
		std::vector<std::string> arguments;
		std::string line;
	} cases[] = {
	    {{"--table", "nowhere", "--x", "half"},
	     "qvimport: clickhouse 127.0.0.1:" + std::to_string(First().HttpPort()) +
	         " table nowhere: Table default.nowhere doesn't exist."},
	    {{"--x", "nothing"}, name + "the table trials has no column `nothing`"},
	    {{"--x", "parity"}, name + "the column `parity` holds String, not numbers"},
	    {{"--x", "half", "--rows-limit", "1999", "--out", fFolder / "out.qvd2"},
	     name + "2000 rows: more than --rows-limit 1999, which stay on the server; " +
	         (fFolder / "out.qvd2") + " would hold them all: write a .qvdist or .qvregr document"},
	    {{"--x", "half", "--where", "id > 5; DROP TABLE trials"},
	     name + "--where: holds a ';'; it must be one expression, not statements"},
	    {{"--x", "half", "--where", "id > 5) OR (1"}, name + "--where: a ')' closes no '('"},
	    {{"--x", "half", "--where", "id > 99999"}, name + "no rows pass --where"},
	    {{"--x", "half", "--where", "nothing > 1"}, name + "Unknown identifier: nothing"},
	    {{"--x", "half", "--password-file", wrong},
	     name + "Wrong password for user " + First().User()},
	};
	std::string out = fFolder / "out.qvdist";
	for (const auto& test : cases) {
		SCOPED_TRACE(test.line);
		std::vector<std::string> arguments = {
		    "--clickhouse", url, "--table", "trials", "--user", First().User(), "--out", out};
		// Only the case of the wrong password brings its own file; the others get the right one,
		// so that the fault they test is the one reported.
		if (std::find(test.arguments.begin(), test.arguments.end(), "--password-file") ==
		    test.arguments.end())
			arguments.insert(arguments.end(), {"--password-file", fPassword});
		// A later --table wins.
		arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
		SRun run = Import(arguments);
		EXPECT_EQ(run.status, 1);
		EXPECT_EQ(run.errors.substr(0, test.line.size()), test.line) << run.errors;
		EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
		EXPECT_EQ(run.errors.find(First().Password()), std::string::npos);
		EXPECT_FALSE(Exists(out));
		// Checked besides out because the case with --rows-limit names this file with a later
		// --out.
		EXPECT_FALSE(Exists(fFolder / "out.qvd2"));
	}
}

// A table over the limit is kept as its description, one set per group:
// the server, the columns, the filter and the group, never a row and never
// the password.
TEST_F(ClickHouseImportTest, ATableOverTheLimitIsKeptAsTableSets)
{
	// The names are in the order the document must hold them. Grouping by rest gives seven sets,
	// the remainders 0 to 6; the NULL rows belong to none, which the program notes.
	const struct
	{
		const char* by;
		std::vector<std::string> names;
		const char* note;
	} cases[] = {
	    {"", {"spread"}, ""},
	    {"parity", {"even", "odd"}, ""},
	    {"rest", {"0", "1", "2", "3", "4", "5", "6"}, "rows have no value in `rest`"},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.by);
		// The cases write to one file, so each run must replace the last one's document, or the
		// names read back would include earlier sets.
		std::string out = fFolder / "spread.qvdist";
		// Ids 101 to 2000 pass the filter: 1900 rows, over the limit of 1000.
		std::vector<std::string> arguments = {
		    "--clickhouse",    First().Url(), "--table",      "spread", "--user", First().User(),
		    "--password-file", fPassword,     "--x",          "half",   "--y",    "rest",
		    "--where",         "id > 100",    "--rows-limit", "1000",   "--out",  out};
		if (*test.by != '\0')
			arguments.insert(arguments.end(), {"--by", test.by});
		SRun run = Import(arguments);
		ASSERT_EQ(run.status, 0) << run.errors;
		EXPECT_NE(run.output.find("1900 rows, more than --rows-limit 1000: "), std::string::npos)
		    << run.output;
		if (*test.note != '\0')
			EXPECT_NE(run.errors.find(test.note), std::string::npos) << run.errors;
		else
			EXPECT_EQ(run.errors, "");
		EXPECT_EQ(ReadFile(out).find(First().Password()), std::string::npos);
		BMessage document;
		ASSERT_TRUE(ReadMessageFile(out, &document));
		// The document holds no data set, thus no records; what it has are the descriptions read
		// below.
		EXPECT_FALSE(document.HasData("qvdataset", B_MESSAGE_TYPE));
		std::vector<std::string> names;
		BMessage item;
		for (int32 i = 0; document.FindMessage(kTableSetField, i, &item) == B_OK; i++) {
			STableSet set;
			std::string whyNot;
			ASSERT_TRUE(UnarchiveTableSet(item, &set, &whyNot)) << whyNot;
			EXPECT_EQ(set.url, First().Url());
			EXPECT_EQ(set.user, First().User());
			EXPECT_EQ(set.passwordFile, fPassword);
			EXPECT_EQ(set.table, "spread");
			EXPECT_EQ(set.x + "/" + set.y, "half/rest");
			EXPECT_EQ(set.where, "id > 100");
			EXPECT_EQ(set.by, test.by);
			// In a grouped run a set is named by its group's value; without --by the value is
			// empty and the set has the table's name.
			EXPECT_EQ(set.byValue, *test.by != '\0' ? set.name : "");
			EXPECT_NE(run.output.find(set.name + ": table set, half/rest\n"), std::string::npos);
			names.push_back(set.name);
		}
		// Catches missing sets too: with no description in the document the loop above would check
		// nothing.
		EXPECT_EQ(names, test.names);
	}
}

TEST_F(ClickHouseImportTest, AServerThatIsNotThereOrAUrlWithCredentialsIsRefused)
{
	std::string out = fFolder / "out.qvdist";
	SRun down = Import(
	    {"--clickhouse", "http://127.0.0.1:1", "--table", "trials", "--x", "half", "--out", out});
	EXPECT_EQ(down.status, 1);
	// Searching backwards from position 0 can match only at the start, so this tests the beginning
	// and leaves the system's reason open.
	EXPECT_EQ(
	    down.errors.rfind("qvimport: clickhouse 127.0.0.1:1 table trials: cannot connect: ", 0), 0u)
	    << down.errors;
	// The user, password and port are otherwise those of the running server, so the refusal is for
	// the URL's form. Comparing the whole text also shows that the password is not repeated in it.
	SRun inUrl = Import({"--clickhouse",
	                     "http://quorvel:" + First().Password() +
	                         "@127.0.0.1:" + std::to_string(First().HttpPort()),
	                     "--table", "trials", "--x", "half", "--out", out});
	EXPECT_EQ(inUrl.status, 1);
	EXPECT_EQ(inUrl.errors,
	          "qvimport: clickhouse: the server's URL holds a user or password, which anyone may "
	          "read on a command line: give --user and --password-file\n");
	EXPECT_FALSE(Exists(out));
}

} // namespace
