// The table reader in process: what it finds in a text (delimiter, decimal
// comma, header, quotes, line numbers, missing values) and where it stops.
#include "tools/qvimport/TableText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/TempFolder.h"
#include "tests/qvimport/TableDescription.h"
#include "tools/qvimport/ImportPlan.h"

namespace {

// The rows as "1;NA|3;4", the columns as "x,y" and their kinds as "NT".
std::string Lines(const STable& table)
{
	// The comma goes in front of a number once text holds something, so the list starts and ends
	// without one. A table without rows gives an empty string.
	std::string text;
	for (int64 line : table.lines)
		text.append(text.empty() ? "" : ",").append(std::to_string(line));
	return text;
}

// One text and all that ParseTable should find in it. The expected values are flat strings, so a
// failure prints the whole table beside the whole expectation.
struct SReadCase
{
	// Printed with a failure, since the loop runs all cases inside one test and gtest alone would
	// not tell which one failed.
	const char* what;
	std::string text;
	const char* names;
	// One letter for each column: N for numbers, T for text, E for a column with nothing but
	// missing values.
	const char* kinds;
	// Cells are parted by ';' and rows by '|', with NA for a missing number. Numbers appear as
	// stored, so "1,5" with a decimal comma is expected as 1.5.
	const char* cells;
	const char* lines;
	char delimiter;
	bool decimalComma;
};

// The piece test further down reads these texts again, so a case added here is also checked with
// its text cut into pieces.
const SReadCase kReadCases[] = {
    {"commas and a header", "x,y\n1,2\n3,4\n", "x,y", "NN", "1;2|3;4", "2,3", ',', false},
    {"semicolons and decimal commas", "x;y\n1,5;2\n-3,25;4\n", "x,y", "NN", "1.5;2|-3.25;4", "2,3",
     ';', true},
    {"decimal commas without a header", "1,5;2\n3,25;4\n", "Column 1,Column 2", "NN",
     "1.5;2|3.25;4", "1,2", ';', true},
    {"tabs", "a\tb\n1\t2\n", "a,b", "NN", "1;2", "2", '\t', false},
    {"runs of spaces", "  a   b\n 1    2\n3 4  \n", "a,b", "NN", "1;2|3;4", "2,3", ' ', false},
    {"quotes around delimiters, quotes and line breaks", "name,v\n\"a, \"\"b\"\"\nc\",1\nd,2\n",
     "name,v", "TN", "a, \"b\"\nc;1|d;2", "2,4", ',', false},
    {"a byte-order mark and CRLF", "\xEF\xBB\xBFx,y\r\n1,2\r\n3,4\r\n", "x,y", "NN", "1;2|3;4",
     "2,3", ',', false},
    {"carriage returns alone end the rows of one line", "x,y\r1,2\r3,4\r5,6", "x,y", "NN",
     "1;2|3;4|5;6", "1,1,1", ',', false},
    {"the spellings of a missing value", "a,b\n1,NA\nNaN,2\nN/A,null\n-,.\n,5\nnan,NULL\n", "a,b",
     "NN", "1;NA|NA;2|NA;NA|NA;NA|NA;5|NA;NA", "2,3,4,5,6,7", ',', false},
    {"no header", "1,2\n3,4", "Column 1,Column 2", "NN", "1;2|3;4", "1,2", ',', false},
    {"a column of text", "v,s\n1,\"setosa\"\n2,virginica\n", "v,s", "NT", "1;setosa|2;virginica",
     "2,3", ',', false},
    {"blank lines between rows", "x\n1\n\n  \n2\n", "x", "N", "1|2", "2,5", ',', false},
    {"signs, exponents and infinities", "x\n+1e3\n.5\n-Inf\n1e-50\n", "x", "N", "1000|0.5|NA|0",
     "2,3,4,5", ',', false},
    {"an empty header cell", "\"\",x\n1,2\n", "Column 1,x", "NN", "1;2", "2", ',', false},
    {"a column of nothing but missing values", "x,y\n1,NA\n2,\n", "x,y", "NE", "1;NA|2;NA", "2,3",
     ',', false},
    {"a name repeated", "x,y,x,x\n1,2,3,4\n", "x,y,x.1,x.2", "NNNN", "1;2;3;4", "2", ',', false},
    {"a repeat onto a name the header has", "x,x,x.1\n1,2,3\n", "x,x.1,x.1.1", "NNN", "1;2;3", "2",
     ',', false},
    {"an empty header cell like a name", "Column 2,\n1,2\n", "Column 2,Column 2.1", "NN", "1;2",
     "2", ',', false},
    {"Latin-1 in the header and in a cell", "Temp\xE9rature;Ort\n1;Z\xFCrich\n2;Bern\n",
     "Temp\xC3\xA9rature,Ort", "NT", "1;Z\xC3\xBCrich|2;Bern", "2,3", ';', false},
};

// Each case must be read under the strict policy, where one bad row refuses the whole text, so a
// passing case also shows that no row was judged bad.
TEST(TableTextTest, ReadsWhatTheTextHolds)
{
	for (const SReadCase& test : kReadCases) {
		STable table;
		STableError error;
		// ASSERT rather than EXPECT: after a refusal the comparisons below would only describe a
		// table that was not read to its end.
		ASSERT_TRUE(ParseTable(test.text.data(), test.text.size(), kStopAtBadRow, &table, &error))
		    << test.what << ": " << error.line << ":" << error.column << " " << error.text;
		EXPECT_EQ(Names(table), test.names) << test.what;
		EXPECT_EQ(Kinds(table), test.kinds) << test.what;
		EXPECT_EQ(Cells(table), test.cells) << test.what;
		EXPECT_EQ(Lines(table), test.lines) << test.what;
		EXPECT_EQ(table.delimiter, test.delimiter) << test.what;
		EXPECT_EQ(table.decimalComma, test.decimalComma) << test.what;
	}
}

// One text that must be refused, with the place and the start of the message.
struct SErrorCase
{
	const char* what;
	// A std::string, not a char pointer, so that a text can hold a zero byte. The case of binary
	// bytes passes its length of 7 for that reason: a plain literal would end before the final
	// zero.
	std::string text;
	// Counted from 1; 0 when the fault belongs to the whole file, as with an empty one.
	int64 line;
	// Counted from 1; 0 when the fault has no column. For a row too short it is the first field
	// that is lacking: one field where two are due gives column 2.
	int32 column;
	// The start of the message is enough, so a case can leave out wording that follows.
	const char* message;
};

const SErrorCase kErrorCases[] = {
    {"an empty file", "", 0, 0, "the file is empty"},
    {"only line breaks", "\r\n\n", 0, 0, "the file is empty"},
    {"a header only", "x,y\n", 1, 0, "a header row and no data"},
    {"a row too short", "x,y\n1,2\n3\n", 3, 2, "1 fields where the first row has 2"},
    {"a header and a short row", "x,y\n1\n", 2, 2, "1 fields where the first row has 2"},
    {"a short row after a bad number", "x,y\n1,a\n2,3\n4,5\n6\n", 2, 2, "\"a\" is not"},
    {"a row of another delimiter", "x,y\n1,2\n3;4\n", 3, 2,
     "1 fields where the first row has 2; the line is separated by ';', the file by ','"},
    {"a word in a column of numbers", "x,y\n1,2\n3,abc\n4,5\n", 3, 2, "\"abc\" is not a number"},
    {"a number too large for a float", "x\n1\n1e39\n", 3, 1, "\"1e39\" is too large for a float"},
    {"binary bytes", std::string("x\n1\n\x01\x02\0", 7), 3, 0,
     "byte 0x01 at offset 4: this is not a table of text"},
    {"a quote never closed", "x\n1\n\"2\n3\n", 3, 0,
     "the quoted field that starts here is never closed"},
    {"a quote inside a field", "x,y\n1,2\"3\n", 2, 0, "a quote inside a field that is not quoted"},
    {"too many columns", std::string(80000, ',') + "\n", 1, 0,
     "80001 fields, more than the 32767 columns a table may have"},
};

TEST(TableTextTest, StopsWithTheLineAndColumn)
{
	for (const SErrorCase& test : kErrorCases) {
		STable table;
		STableError error;
		EXPECT_FALSE(ParseTable(test.text.data(), test.text.size(), kStopAtBadRow, &table, &error))
		    << test.what;
		EXPECT_EQ(error.line, test.line) << test.what;
		EXPECT_EQ(error.column, test.column) << test.what;
		// The message is cut to the length of the expected text before comparing. If it is
		// shorter, substr gives all of it and the comparison fails as it should.
		EXPECT_EQ(error.text.substr(0, strlen(test.message)), test.message) << test.what;
	}
}

// Bad rows of either kind are left out and counted; the rows kept keep their
// lines.
TEST(TableTextTest, SkipsBadRowsWhenAsked)
{
	std::string text = "x,y\n1,2\n3\n4,abc\n5,6\n";
	STable table;
	STableError error;
	ASSERT_TRUE(ParseTable(text.data(), text.size(), kSkipBadRows, &table, &error)) << error.text;
	EXPECT_EQ(Cells(table), "1;2|5;6");
	EXPECT_EQ(Lines(table), "2,5");
	EXPECT_EQ(table.skippedRows, 2);

	// All three full rows have a word in y, so the column is text and they stay. The row "4" is
	// short whatever the kinds are, and is the one row skipped.
	text = "x,y\n1,a\n2,b\n3,c\n4\n";
	// The same table and error are used again. The count below must be 1 and not 3, so a reading
	// has to start afresh and not add to what the table held.
	ASSERT_TRUE(ParseTable(text.data(), text.size(), kSkipBadRows, &table, &error));
	EXPECT_EQ(Kinds(table), "NT") << "a column mostly of words is text, not bad numbers";
	EXPECT_EQ(table.skippedRows, 1);
}

TEST(TableTextTest, MessagesNameTheFileLineAndColumn)
{
	// The column's name in the message comes from the table, so a refused reading must still leave
	// the header's names there for FormatTableError.
	std::string text = "x,Speed\n1,2\n3,fast\n4,5\n";
	STable table;
	STableError error;
	ASSERT_FALSE(ParseTable(text.data(), text.size(), kStopAtBadRow, &table, &error));
	EXPECT_EQ(FormatTableError("runs.csv", table, error),
	          "runs.csv: line 3, column 2 (\"Speed\"): \"fast\" is not a number");
	text = "";
	ParseTable(text.data(), text.size(), kStopAtBadRow, &table, &error);
	EXPECT_EQ(FormatTableError("runs.csv", table, error), "runs.csv: the file is empty");
}

// The notes of a table, one to a line, in the order DescribeTableNotes gives them. No notes give
// an empty string, which the cell test relies on.
std::string Notes(const STable& table)
{
	std::string text;
	for (const std::string& note : DescribeTableNotes(table))
		text.append(text.empty() ? "" : "\n").append(note);
	return text;
}

// What the reader should do with a cell. The outcome decides both whether the text is read at all
// and which note, if any, is expected.
enum ECellOutcome
{
	// Stored and no note. This covers 0.1 as well: no float is exactly 0.1, but the digits written
	// are recovered from the float.
	kKept,
	kMissing,
	// Stored as missing like kMissing; the difference is the word "(infinite)" after the spelling
	// in the note.
	kInfinite,
	// Stored, but with digits lost. 16777217 is 2^24 + 1, the first whole number a float cannot
	// hold, and becomes 16777216; 16777216 itself is kept.
	kChanged,
	// The strict reading refuses the text, so there is no stored value to compare.
	kNotANumber,
};

struct SCellCase
{
	const char* cell;
	ECellOutcome outcome;
	// The value stored, as CellText gives it.
	const char* stored;
};

// One cell of a column of numbers and what becomes of it: kept, missing
// (spreadsheet errors and the data frame readers' spellings, in any case),
// infinite (missing too, with its own word in the note), held by the float
// only approximately, or no number at all.
const SCellCase kCellCases[] = {
    {"#N/A", kMissing, "NA"},
    {"#n/a", kMissing, "NA"},
    {"#NUM!", kMissing, "NA"},
    {"#DIV/0!", kMissing, "NA"},
    {"#VALUE!", kMissing, "NA"},
    {"#REF!", kMissing, "NA"},
    {"None", kMissing, "NA"},
    {"NULL", kMissing, "NA"},
    {"<NA>", kMissing, "NA"},
    {"nan", kMissing, "NA"},
    {"NAN", kMissing, "NA"},
    {"-nan", kMissing, "NA"},
    {"nan(1)", kMissing, "NA"},
    {"1.#IND", kMissing, "NA"},
    {"inf", kInfinite, "NA"},
    {"-Inf", kInfinite, "NA"},
    {"Infinity", kInfinite, "NA"},
    {"-Infinity", kInfinite, "NA"},
    {"+inf", kInfinite, "NA"},
    {"+-5", kNotANumber, ""},
    {"-+5", kNotANumber, ""},
    {"++5", kNotANumber, ""},
    {"+5", kKept, "5"},
    {"-5", kKept, "-5"},
    {"0.1", kKept, "0.1"},
    {"1.50", kKept, "1.5"},
    {"1e-5", kKept, "1e-05"},
    {"1700000000", kKept, "1.7e+09"},
    {"1234567", kKept, "1234567"},
    {"16777216", kKept, "16777216"},
    {"16777217", kChanged, "16777216"},
    {"123456789", kChanged, "123456792"},
    {"1700000001", kChanged, "1.7e+09"},
    {"3.14159265358979", kChanged, "3.1415927"},
    {"1e-50", kChanged, "0"},
};

// Puts each cell into a small table of its own, so that the notes found can come from that cell
// alone.
TEST(TableTextTest, OddCellsAreMissingOrKeptWithANote)
{
	for (const SCellCase& test : kCellCases) {
		// The cell is the first value of column v. The two plain numbers below it keep v a column
		// of numbers, so that "+-5" is a bad number and does not turn the column into text. The
		// ids are small and whole and cause no note.
		std::string text = std::string("id,v\n1,") + test.cell + "\n2,3\n3,4\n";
		STable table;
		STableError error;
		bool read = ParseTable(text.data(), text.size(), kStopAtBadRow, &table, &error);
		EXPECT_EQ(read, test.outcome != kNotANumber) << test.cell << ": " << error.text;
		// A refused text has no cells or notes to check; what remains is that the message quotes
		// the cell as it was written.
		if (!read) {
			EXPECT_EQ(error.text, std::string("\"").append(test.cell).append("\" is not a number"));
			continue;
		}
		EXPECT_EQ(CellText(table.columns[1], 0), test.stored) << test.cell;
		// Stays empty for a cell that is kept, which means that no note at all is expected.
		std::string expected;
		if (test.outcome == kMissing || test.outcome == kInfinite)
			expected = "column 2 (\"v\"): 1 cell taken as missing: 1 \"" + std::string(test.cell) +
			           (test.outcome == kInfinite ? "\" (infinite)" : "\"");
		if (test.outcome == kChanged)
			expected = "column 2 (\"v\"): 1 value keeps only the 7 or so digits a float holds: \"" +
			           std::string(test.cell) + "\" is stored as ";
		std::string notes = Notes(table);
		// Compares the start only, because the note on lost digits goes on with the stored value.
		// With nothing expected this compares two empty strings and cannot fail; the next check is
		// the one that catches an unwanted note.
		EXPECT_EQ(notes.substr(0, expected.size()), expected) << test.cell;
		EXPECT_EQ(notes.empty(), expected.empty()) << test.cell << ": " << notes;
	}
}

// The note counts each spelling in the order first seen, and only in the rows
// kept; the float's approximations are told once per column, with the first.
TEST(TableTextTest, NotesCountEachKindOfMissingCell)
{
	// The row with id 4 is skipped for its "x" in w, and its "#N/A" must go with it. So v has
	// three "#N/A" in the text but 2 in the note, and 2 + 1 + 1 + 1 makes the 5 cells.
	std::string text = "id,v,w\n"
	                   "123456789,#N/A,1\n"
	                   "123456790,inf,NA\n"
	                   "3,,2\n"
	                   "4,#N/A,x\n"
	                   "5,#N/A,3\n"
	                   "6,None,4\n"
	                   "7,8,9\n";
	STable table;
	STableError error;
	ASSERT_TRUE(ParseTable(text.data(), text.size(), kSkipBadRows, &table, &error)) << error.text;
	EXPECT_EQ(table.skippedRows, 1);
	EXPECT_EQ(Notes(table),
	          "column 1 (\"id\"): 2 values keep only the 7 or so digits a float holds: "
	          "\"123456789\" is stored as 123456792\n"
	          "column 2 (\"v\"): 5 cells taken as missing: 2 \"#N/A\", 1 \"inf\" (infinite), "
	          "1 empty, 1 \"None\"\n"
	          "column 3 (\"w\"): 1 cell taken as missing: 1 \"NA\"");

	text = "v,w\n";
	// Twelve spellings, nan(0) to nan(11), one cell each: more than a column keeps apart. With 4
	// of them told as "other spellings", eight are kept by name, and the total must still be 12.
	for (int kind = 0; kind < 12; kind++)
		text += "nan(" + std::to_string(kind) + "),1\n";
	// One real number, so that v is a column of numbers and not one of missing values only.
	text += "2,3\n";
	ASSERT_TRUE(ParseTable(text.data(), text.size(), kStopAtBadRow, &table, &error)) << error.text;
	EXPECT_EQ(table.columns[0].missing.size(), kMaxMissingKinds);
	std::string notes = Notes(table);
	EXPECT_NE(notes.find("12 cells taken as missing: 1 \"nan(0)\", "), std::string::npos) << notes;
	EXPECT_NE(notes.find(", 4 of other spellings"), std::string::npos) << notes;
}

TEST(TableTextTest, NotesSayWhatWasReadOtherwiseThanWritten)
{
	// The bytes B5 and FC are no valid UTF-8 where they stand. As Latin-1 they are the micro sign
	// and u with two dots, and each becomes two bytes, B5 turning into C2 B5.
	std::string text = "x,\xB5g,x,city\n1,2,3,Z\xFCrich\n4,5,6,M\xFCnchen\n";
	STable table;
	STableError error;
	ASSERT_TRUE(ParseTable(text.data(), text.size(), kStopAtBadRow, &table, &error)) << error.text;
	EXPECT_EQ(Names(table), "x,\xC2\xB5g,x.1,city");
	EXPECT_EQ(Notes(table), "the header is not UTF-8 and is read as Latin-1\n"
	                        "2 cells of text not UTF-8 read as Latin-1\n"
	                        "column 3 has the name of column 1 and is taken as \"x.1\"");
	// The plan must know the columns by the names as read: "x.1" finds the third column, not the
	// first, and the name in UTF-8 finds the second. The remaining number column follows, and city
	// is left out as text, which gives 2,1,0.
	SImportPlan plan;
	std::vector<std::string> notes;
	std::string whyNot;
	ASSERT_TRUE(
	    PlanImport(table, {"x.1", "\xC2\xB5g", "", "", ""}, "t.csv", &plan, &notes, &whyNot))
	    << whyNot;
	EXPECT_EQ(plan.fields, (std::vector<int32>{2, 1, 0}));
}

// A choice of columns and the plan, or the refusal, that should come of it.
struct SPlanCase
{
	// The members used here are, in order, x, y, by and label, and a column can be given by name
	// or by number. An empty string leaves the choice to the planner.
	SImportChoice choice;
	// Indexes from 0, while the choices and the messages count columns from 1: column 3 is field
	// 2.
	const char* fields;
	short y;
	// Part of the refusal, looked for anywhere in the message. Empty means that the plan must
	// succeed.
	const char* whyNot;
};

// The columns: 1 id (numbers), 2 a, 3 b, 4 kind (text), and in the second
// table 5 none (missing values only).
TEST(TableTextTest, PlansFieldsFromTheChoices)
{
	// Both texts share their first four columns; the second adds one without values, which is
	// refused even when no choice names it.
	const std::string texts[] = {"id,a,b,kind\n1,2,3,p\n2,4,6,q\n",
	                             "id,a,b,kind,none\n1,2,3,p,NA\n2,4,6,q,NA\n"};
	// The first index is the table. In the second case of the first table x is b (field 2) and y
	// is "2" (field 1), and id, the number column left, comes last: 2,1,0. In the third id serves
	// as the label and drops out: 2,1.
	const SPlanCase cases[2][5] = {
	    {
	        {{"", "", "", "", ""}, "0,1,2", 1, ""},
	        {{"b", "2", "", "kind", ""}, "2,1,0", 1, ""},
	        {{"3", "", "kind", "id", ""}, "2,1", 1, ""},
	        {{"c", "", "", "", ""}, "", 0, "--x \"c\" names no column (the table has 4)"},
	        {{"kind", "", "", "", ""}, "", 0, "--x names column 4 (\"kind\"), which holds text"},
	    },
	    {
	        {{"b", "", "", "", ""}, "", 0, "column 5 (\"none\") holds no values"},
	        {{"6", "", "", "", ""}, "", 0, "--x \"6\" names no column"},
	        {{"", "none", "", "", ""}, "", 0, "--y names column 5 (\"none\"), which holds no"},
	        {{"", "", "none", "", ""}, "", 0, "--by names column 5 (\"none\"), which holds no"},
	        {{"", "", "kind", "none", ""}, "", 0, "--label names column 5"},
	    },
	};
	for (size_t t = 0; t < 2; t++) {
		STable table;
		STableError error;
		ASSERT_TRUE(ParseTable(texts[t].data(), texts[t].size(), kStopAtBadRow, &table, &error));
		for (const SPlanCase& test : cases[t]) {
			SImportPlan plan;
			std::vector<std::string> notes;
			std::string whyNot;
			// The path has a folder and an ending, and the plan's name must come out as "t"
			// without either.
			bool planned = PlanImport(table, test.choice, "dir/t.csv", &plan, &notes, &whyNot);
			std::string label = test.choice.x + "/" + test.choice.y + "/" + test.choice.by;
			EXPECT_EQ(planned, test.whyNot[0] == '\0') << label << ": " << whyNot;
			if (!planned) {
				EXPECT_NE(whyNot.find(test.whyNot), std::string::npos) << label << ": " << whyNot;
				continue;
			}
			std::string fields;
			for (int32 field : plan.fields)
				fields.append(fields.empty() ? "" : ",").append(std::to_string(field));
			EXPECT_EQ(fields, test.fields) << label;
			EXPECT_EQ(plan.y, test.y) << label;
			EXPECT_EQ(plan.name, "t") << label;
			// The text column is left out with a note unless it names or groups.
			bool kindUsed = test.choice.by == "kind" || test.choice.label == "kind";
			// One note for the text column left out, none when it groups or labels. No other note
			// may appear, since the count must match exactly.
			EXPECT_EQ(notes.size(), kindUsed ? 0u : 1u) << label;
		}
	}
}

} // namespace

// A key column is no field, and needs a value in every row, each different:
// the number 7 written "7.0" in one row and "7" in another is the same value.
TEST(TableTextTest, AKeyColumnNeedsADifferentValueInEveryRow)
{
	const struct
	{
		const char* text;
		const char* key;
		// The whole message this time, not a part. Empty means that the key is accepted.
		const char* whyNot;
	} cases[] = {
	    {"id,x\n7,1\n8,2\n", "id", ""},
	    {"name,x\nab,1\ncd,2\n", "name", ""},
	    {"id,x\n7.0,1\n8,2\n7,3\n", "id",
	     "--key names column 1 (\"id\"), whose value \"7\" is in row 1 and row 3: a key column "
	     "needs a different value in every row"},
	    {"id,x\n7,1\nNA,2\n", "id", "--key names column 1 (\"id\"), which has no value in row 2"},
	    {"id,x\n7,1\n", "name", "--key \"name\" names no column (the table has 2)"},
	};
	for (const auto& c : cases) {
		// Adds the text to any failure below, including those of checks that print nothing of
		// their own.
		SCOPED_TRACE(c.text);
		STable table;
		STableError error;
		ASSERT_TRUE(ParseTable(c.text, strlen(c.text), kStopAtBadRow, &table, &error))
		    << error.text;
		SImportChoice choice;
		choice.key = c.key;
		SImportPlan plan;
		std::vector<std::string> notes;
		std::string whyNot;
		EXPECT_EQ(PlanImport(table, choice, "t.csv", &plan, &notes, &whyNot), *c.whyNot == 0);
		// Checked on success too, where the message must have stayed empty.
		EXPECT_EQ(whyNot, c.whyNot);
		if (*c.whyNot == 0) {
			// The key is the first column, index 0, and must be absent from the fields, which
			// leaves x alone.
			EXPECT_EQ(plan.key, 0);
			EXPECT_EQ(plan.fields, std::vector<int32>{1});
		}
	}
}

namespace {

// Everything a reading gives: cells, lines, kinds, notes, counts and the fault.
std::string Reading(const std::string& text, EBadRows badRows, const char* bytes = nullptr,
                    ETableBytes kind = kKeepTableBytes)
{
	// The given bytes, if any, replace those of text, but the length is still that of text. They
	// must therefore hold the same number of bytes.
	STable table;
	STableError error;
	bool read = ParseTable(bytes != nullptr ? bytes : text.data(), text.size(), badRows, &table,
	                       &error, nullptr, kind);
	std::string result = read ? "read" : "refused";
	result +=
	    "|" + std::to_string(error.line) + ":" + std::to_string(error.column) + " " + error.text;
	// After a refusal the result ends with the fault. What the table holds then is not compared,
	// so two readings may differ in how far they got.
	if (!read)
		return result;
	result += "|" + Names(table) + "|" + Kinds(table) + "|" + Lines(table) + "|" + Cells(table);
	// The string has to come first: adding a char to a bare literal would move its pointer instead
	// of appending the delimiter.
	result += std::string("|") + table.delimiter + (table.decimalComma ? " comma" : "") +
	          (table.header ? " header" : "") + " skipped " + std::to_string(table.skippedRows);
	for (const std::string& note : DescribeTableNotes(table))
		result += "\n" + note;
	return result;
}

} // namespace

// A table read in pieces on several threads gives what one reading gives, with
// the pieces cut anywhere: inside quoted line breaks, between a CR and its LF,
// after a byte-order mark, before the header after blank lines, and with the
// fault in a later piece.
TEST(TableTextTest, ReadingInPiecesGivesWhatOneReadingGives)
{
	std::vector<std::string> texts;
	for (const SReadCase& test : kReadCases)
		texts.push_back(test.text);
	for (const SErrorCase& test : kErrorCases) {
		// Leaves out the line of 80000 commas.
		if (test.text.size() < 1000)
			texts.push_back(test.text);
	}
	for (const char* name : {"airquality.csv", "anscombe.csv", "insectsprays.csv", "lh.csv",
	                         "longley.csv", "mtcars.csv"})
		texts.push_back(ReadFile(QV_SOURCE_DIR "/tests/data/" + std::string(name)));
	texts.insert(texts.end(),
	             {
	                 "x,note\n1,\"two\nlines, and \"\"quotes\"\"\n\"\n2,\"a\n\n\nb\"\n3,plain\n",
	                 "\xEF\xBB\xBFx;y\r\n1;2,5\r\n\r\n3;NA\r\n4;-\r\n5;\r\n6;7\r\n",
	                 "x,y\n1,2\n3,4\n5,6\n7,8\n9,10\n11\n13,14\n15,16\n",
	                 "x,y\n1,2\n3,4\n5,6\n7,8\n9,10\n11,abc\n13,14\n15,x\n",
	                 "x,y\n1,2\n3,4\n5,6\n7,\"8\n9,10\n11,12\n",
	                 "x,y\n1,2\n3,4\n5,6\n7,8\"9\n10,11\n\"12,13\n",
	                 "a b  c\n1 2  3\n4   5 6\n7 8\n9 10 11\n",
	                 "id,name\n1,\"caf\xE9\"\n2,\"na\xEFve\"\n3,plain\n4,123456789\n",
	                 "x,y\n1,2\n3,4\n5,6\n7\x01,8\n",
	                 "x,y\n1,2\n3,4\n5,6\n7,8",
	                 "\n\n\nx,y\n\n1,2\n\n\n3,4\n\n",
	                 // A column of text with numbers in some pieces only, and
	                 // more spellings of a missing value than are kept apart,
	                 // the first of them again after the others.
	                 "name,x\n1,1\nabc,NA\n3,null\ndef,None\nghi,-\nvwx,.\njkl,#N/A\n5,N/A\n"
	                 "mno,<NA>\n6,nan\npqr,NA\n7,inf\nstu,1e-50\n",
	             });
	// Both policies matter here: one must name the same first fault however the text is cut, the
	// other must skip and count the same rows.
	for (const std::string& text : texts) {
		for (EBadRows badRows : {kStopAtBadRow, kSkipBadRows}) {
			// The setting 0 gives the reading that the others are compared with. It has to be set
			// again for each text, because the loop below leaves its last size behind.
			SetTablePieceBytes(0);
			std::string whole = Reading(text, badRows);
			for (size_t bytes : {1, 2, 5, 13, 64, 1000}) {
				// Keeps the number of pieces near 100 at most. A text of 600 bytes is not cut into
				// pieces of 1, 2 or 5 bytes, but is at 13, where the division gives 46.
				if (text.size() / bytes > 100)
					continue;
				SetTablePieceBytes(bytes);
				EXPECT_EQ(Reading(text, badRows), whole)
				    << "pieces of " << bytes << " bytes, " << text.substr(0, 60);
			}
		}
	}
	// The piece size outlives the call, so it is put back for the tests that follow.
	SetTablePieceBytes(0);
}

// A table read from a mapping of its file gives its pages back piece by
// piece; a piece read again for its texts reads them from the file, so the
// reading is what it is on bytes kept whole.
TEST(TableTextTest, AMappedTableGivesBackItsPagesAndReadsTheSame)
{
	// About 290 kB, enough for many pages and for more than 50 pieces of 5000 bytes. Every third
	// name is a bare number in a column that is text as a whole, and every seventeenth y is
	// missing.
	std::string text = "name,x,y\n";
	for (int row = 0; row < 20000; row++)
		text += std::string(row % 3 == 0 ? "" : "n").append(std::to_string(row)) + "," +
		        std::to_string(row % 1000) + "," + (row % 17 == 0 ? "NA" : "2.5") + "\n";
	TempFolder folder;
	ASSERT_TRUE(WriteFile(folder / "t.csv", text));
	int fd = open((folder / "t.csv").c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	void* mapped = mmap(nullptr, text.size(), PROT_READ, MAP_PRIVATE, fd, 0);
	// The mapping stays valid without the descriptor.
	close(fd);
	// A failed mmap returns MAP_FAILED, which is not a null pointer.
	ASSERT_NE(mapped, MAP_FAILED);
	for (size_t bytes : {size_t(0), size_t(5000), size_t(20000)}) {
		SetTablePieceBytes(bytes);
		// The reference for this piece size: the same text in ordinary memory, with its bytes
		// kept.
		std::string kept = Reading(text, kStopAtBadRow);
		EXPECT_EQ(
		    Reading(text, kStopAtBadRow, static_cast<const char*>(mapped), kReleaseTableBytes),
		    kept)
		    << "pieces of " << bytes << " bytes";
		// A second reading over the same mapping, whose pages the first one gave back. It can only
		// match if those pages are filled again from the file.
		EXPECT_EQ(
		    Reading(text, kStopAtBadRow, static_cast<const char*>(mapped), kReleaseTableBytes),
		    kept)
		    << "again, pieces of " << bytes << " bytes";
	}
	SetTablePieceBytes(0);
	// Unmapped after the last reading. The tables were local to Reading and are gone by now, so
	// nothing still points into the mapping.
	munmap(mapped, text.size());
}
