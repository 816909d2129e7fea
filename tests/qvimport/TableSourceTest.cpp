// The readers of tables that are not text, in process: statistics files
// written by libreadstat's own writer, and queries on an SQLite file.
#include "tools/qvimport/TableSource.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/TempFolder.h"
#include "tests/qvimport/StatisticsFiles.h"
#include "tests/qvimport/TableDescription.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/SqlSources.h"

namespace {

const EStatisticsFormat kFormats[] = {kFormatSav, kFormatDta, kFormatSas7bdat};

// "2 \".\", 1 \"99\"": a column's missing values by spelling.
std::string Missing(const STableColumn& column)
{
	std::string text;
	for (const SMissingKind& kind : column.missing)
		text += (text.empty() ? "" : ", ") + std::to_string(kind.count) + " \"" + kind.text + "\"";
	return text;
}

bool Read(EStatisticsFormat format, const std::string& bytes, STable* table, std::string* whyNot)
{
	return ReadStatisticsFile(bytes.data(), bytes.size(), format, table, whyNot);
}

// Each format holds the survey as it can: value labels in a .sav and a .dta
// (none in a SAS data file), the refusal as the .sav's declared code or as a
// tagged missing value, and the variables' labels in all three.
TEST(TableSourceTest, EachStatisticsFormatReadsTheSurvey)
{
	const struct
	{
		EStatisticsFormat format;
		const char* cells;
		const char* ageMissing;
	} cases[] = {
	    {kFormatSav,
	     "1;male;34;12.5;Lyon|2;female;51;7.25;Gent|3;female;NA;9;Lyon|4;male;NA;11;Turku|"
	     "5;female;28;15.5;Gent|6;male;40;NA;Lyon",
	     "1 \"99\", 1 \".\""},
	    {kFormatDta,
	     "1;male;34;12.5;Lyon|2;female;51;7.25;Gent|3;female;NA;9;Lyon|4;male;NA;11;Turku|"
	     "5;female;28;15.5;Gent|6;male;40;NA;Lyon",
	     "1 \".a\", 1 \".\""},
	    {kFormatSas7bdat,
	     "1;1;34;12.5;Lyon|2;2;51;7.25;Gent|3;2;NA;9;Lyon|4;1;NA;11;Turku|5;2;28;15.5;Gent|"
	     "6;1;40;NA;Lyon",
	     "1 \".A\", 1 \".\""},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(StatisticsExtension(test.format));
		std::string bytes = StatisticsFileBytes(test.format, SurveyFile(test.format));
		ASSERT_FALSE(bytes.empty());
		STable table;
		std::string whyNot;
		ASSERT_TRUE(Read(test.format, bytes, &table, &whyNot)) << whyNot;
		EXPECT_EQ(Names(table), "id,sex,age,score,town");
		EXPECT_EQ(Kinds(table), "NNNNT");
		EXPECT_EQ(Cells(table), test.cells);
		EXPECT_EQ(Missing(table.columns[2]), test.ageMissing);
		EXPECT_EQ(Missing(table.columns[3]), "1 \".\"");
		EXPECT_EQ(table.columns[2].label, "Age in years");
		EXPECT_EQ(table.columns[4].label, "Home town");
		EXPECT_EQ(table.columns[0].label, "");
	}
}

TEST(TableSourceTest, TheNotesGiveTheLabels)
{
	std::string bytes = StatisticsFileBytes(kFormatSav, SurveyFile(kFormatSav));
	STable table;
	std::string whyNot;
	ASSERT_TRUE(Read(kFormatSav, bytes, &table, &whyNot)) << whyNot;
	EXPECT_EQ(
	    DescribeSourceNotes(table),
	    (std::vector<std::string>{
	        "column 2 (\"sex\"): \"Sex of the respondent\"; 2 values named (1 \"male\", 2 "
	        "\"female\"), which --by and --label show",
	        "column 3 (\"age\"): \"Age in years\"; 1 value named (99 \"refused\"), which --by "
	        "and --label show",
	        "column 5 (\"town\"): \"Home town\""}));
	EXPECT_EQ(
	    DescribeTableNotes(table),
	    (std::vector<std::string>{"column 3 (\"age\"): 2 cells taken as missing: 1 \"99\", 1 \".\"",
	                              "column 4 (\"score\"): 1 cell taken as missing: 1 \".\""}));
}

// Doubles become floats: an integer the float does not hold is noted, a
// number beyond its range is missing, and a variable with no value at all is
// a column of numbers still.
TEST(TableSourceTest, NumbersTheFloatDoesNotHoldAreNoted)
{
	SStatFile file;
	file.variables = {
	    {"id", "", false, {}, {}}, {"big", "", false, {}, {}}, {"none", "", false, {}, {}}};
	file.rows = {{Number(123456789), Number(1e300), Number(NAN)},
	             {Number(5), Number(2.5), Number(NAN)}};
	std::string bytes = StatisticsFileBytes(kFormatSav, file);
	STable table;
	std::string whyNot;
	ASSERT_TRUE(Read(kFormatSav, bytes, &table, &whyNot)) << whyNot;
	EXPECT_EQ(Kinds(table), "NNN");
	EXPECT_EQ(Cells(table), "123456792;NA;NA|5;2.5;NA");
	EXPECT_EQ(DescribeTableNotes(table),
	          (std::vector<std::string>{
	              "column 1 (\"id\"): 1 value keeps only the 7 or so digits a float holds: "
	              "\"123456789\" is stored as 123456792",
	              "column 2 (\"big\"): 1 cell taken as missing: 1 \"1e+300\"",
	              "column 3 (\"none\"): 2 cells taken as missing: 2 \".\""}));
}

// Whatever length a file is cut to, it is refused, never read as a shorter
// table; so is a file of another kind and one whose first bytes are damaged.
TEST(TableSourceTest, ACutOrDamagedFileIsRefused)
{
	for (EStatisticsFormat format : kFormats) {
		SCOPED_TRACE(StatisticsExtension(format));
		std::string bytes = StatisticsFileBytes(format, SurveyFile(format));
		STable table;
		std::string whyNot;
		for (size_t length = 0; length < bytes.size(); length++) {
			if (Read(format, bytes.substr(0, length), &table, &whyNot))
				ADD_FAILURE() << "read when cut to " << length << " of " << bytes.size()
				              << " bytes: " << Cells(table);
			else
				EXPECT_EQ(whyNot.rfind("cannot be read as ", 0), 0u) << whyNot;
			EXPECT_EQ(table.columns.size(), 0u);
		}
		std::string damaged = bytes;
		for (size_t i = 0; i < 4; i++)
			damaged[i] = char(~damaged[i]);
		EXPECT_FALSE(Read(format, damaged, &table, &whyNot));
		EXPECT_FALSE(Read(format, "x,y\n1,2\n", &table, &whyNot));
	}
}

// Files that once broke the reader, read as each format.
TEST(TableSourceTest, FilesThatOnceBrokeTheReaderAreRefused)
{
	for (const char* name :
	     {"statistics-read-of-nothing.sas7bdat", "statistics-label-slot-without-end.dta"}) {
		std::string bytes = ReadFile(QV_SOURCE_DIR "/tests/data/malformed/" + std::string(name));
		ASSERT_FALSE(bytes.empty()) << name;
		for (EStatisticsFormat format : kFormats) {
			STable table;
			std::string whyNot;
			EXPECT_FALSE(Read(format, bytes, &table, &whyNot)) << name;
			EXPECT_EQ(whyNot.find_first_of("\r\n"), std::string::npos) << whyNot;
		}
	}
}

// A database for the SQLite cases: typed columns, NULLs, numbers kept as
// text (as a table imported from a CSV holds them), and a column of mixed
// values.
class SqliteSourceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		sqlite3* database = nullptr;
		ASSERT_EQ(sqlite3_open(fPath.c_str(), &database), SQLITE_OK);
		const char* script = "CREATE TABLE runs (id INTEGER, lab TEXT, speed REAL, "
		                     "  load TEXT, mixed, unused REAL, blank);"
		                     "INSERT INTO runs VALUES (1, 'north', 2.5, '10', 1, NULL, NULL),"
		                     "  (2, 'south', NULL, ' 12.5 ', 'x7', NULL, NULL),"
		                     "  (3, 'north', 4.0, 'NA', 3, NULL, NULL);";
		char* error = nullptr;
		ASSERT_EQ(sqlite3_exec(database, script, nullptr, nullptr, &error), SQLITE_OK) << error;
		sqlite3_close(database);
	}

	bool Query(const std::string& query, STable* table, std::string* whyNot)
	{
		STableSource source{kSourceSqlite, fPath, query, ""};
		return ReadSqliteQuery(source, table, whyNot);
	}

	TempFolder fFolder;
	std::string fPath = fFolder / "lab.db";
};

TEST_F(SqliteSourceTest, AQueryIsReadAsATable)
{
	STable table;
	std::string whyNot;
	ASSERT_TRUE(Query("SELECT * FROM runs", &table, &whyNot)) << whyNot;
	EXPECT_EQ(Names(table), "id,lab,speed,load,mixed,unused,blank");
	// A column of text that holds numbers is numbers; one whose values are
	// numbers and then text is text; a column of NULLs is numbers when its
	// type is, else it holds no values.
	EXPECT_EQ(Kinds(table), "NTNNTNE");
	EXPECT_EQ(Cells(table), "1;north;2.5;10;1;NA;NA|2;south;NA;12.5;x7;NA;NA|3;north;4;NA;3;NA;NA");
	EXPECT_EQ(Missing(table.columns[2]), "1 \"NULL\"");
	EXPECT_EQ(Missing(table.columns[3]), "1 \"NA\"");

	ASSERT_TRUE(Query("SELECT speed, speed * 2 FROM runs; ", &table, &whyNot)) << whyNot;
	EXPECT_EQ(Names(table), "speed,speed * 2");
	ASSERT_TRUE(Query("SELECT speed AS v, id AS v FROM runs", &table, &whyNot)) << whyNot;
	EXPECT_EQ(Names(table), "v,v.1");
}

TEST_F(SqliteSourceTest, AQueryThatGivesNoTableIsRefused)
{
	const struct
	{
		const char* query;
		const char* why;
	} cases[] = {
	    {"SELECT * FROM nowhere", "the query fails: no such table: nowhere"},
	    {"SELEC 1", "the query fails: near \"SELEC\": syntax error"},
	    {"SELECT * FROM runs WHERE id > 10", "the query gives no rows"},
	    {"DELETE FROM runs", "the query would change the database, which qvimport only reads"},
	    {"SELECT 1; DROP TABLE runs", "the query holds more than one statement"},
	    {"  -- nothing", "the query is empty"},
	};
	for (const auto& test : cases) {
		STable table;
		std::string whyNot;
		EXPECT_FALSE(Query(test.query, &table, &whyNot)) << test.query;
		EXPECT_EQ(whyNot, test.why) << test.query;
		EXPECT_EQ(table.columns.size(), 0u);
	}
	STable table;
	std::string whyNot;
	EXPECT_TRUE(Query("SELECT count(*) FROM runs", &table, &whyNot)) << "the table is still there";

	STableSource missing{kSourceSqlite, fFolder / "none.db", "SELECT 1", ""};
	EXPECT_FALSE(ReadSqliteQuery(missing, &table, &whyNot));
	EXPECT_EQ(whyNot, "cannot be read: No such file or directory");
	EXPECT_EQ(EntriesIn(fFolder.Path()), std::vector<std::string>{"lab.db"})
	    << "reading a file that is not there makes no database";
}

} // namespace
