// qvimport as a user runs it: the real program on real files, its exit
// status and messages, and what it wrote read back — by qvstats for the
// figures, as messages for the documents, by qvmsg for version-2 data files.
#include <cmath>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "datamodel/DataFileReader.h"
#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/support/BDataIO.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/Programs.h"
#include "tests/common/TempFolder.h"
#include "tests/qvimport/ImportRun.h"

namespace {

// The directories are macros that must expand to string literals, since they are joined to the
// rest of each path at compile time.
const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";
const std::string kQvstats = QV_BINARY_DIR "/tools/qvstats/qvstats";
const std::string kQvmsg = QV_BINARY_DIR "/tools/qvmsg/qvmsg";
const std::string kExamples = QV_SOURCE_DIR "/examples/";

std::string Attribute(const std::string& path, const char* name)
{
	// getxattr doesn't end the value with a null byte, so the string is built from the returned
	// length. An attribute that is absent, empty or longer than 255 bytes gives "".
	char value[256] = {};
	ssize_t length = getxattr(path.c_str(), name, value, sizeof(value) - 1);
	return length > 0 ? std::string(value, size_t(length)) : "";
}

// Reads a document back into sets, in the order the document holds them. The checks are EXPECT
// because ASSERT can't be used in a function that returns a value. A file that can't be read
// therefore fails the test but still returns, and callers must check the number of sets before
// they index the list.
std::vector<std::unique_ptr<QVData>> ReadSets(const std::string& path)
{
	RegisterDataModelClasses();
	BMessage document;
	std::vector<std::unique_ptr<QVData>> sets;
	EXPECT_TRUE(ReadMessageFile(path, &document)) << path;
	EXPECT_EQ(document.what, uint32(kMsgDataSets));
	BMessage archive;
	// The index goes up until FindMessage finds no further set, so a document without any gives an
	// empty list.
	for (int32 i = 0; document.FindMessage(kDataSetField, i, &archive) == B_OK; i++)
		sets.emplace_back(new QVData(&archive));
	return sets;
}

struct SFigure
{
	// Counts from 0, in the order of the report's "sets".
	int set;
	const char* panel;
	const char* figure;
	double expected;
	// How far off the figure may be; 0 for a hundred-thousandth of it.
	double within = 0;
};

// One import of a public table: the records of each set it gives, and R's
// figures (mean, sd, lm) for some of them.
struct STableImport
{
	const char* table;
	// The choices alone; the test adds --out and the table's path after them.
	std::vector<std::string> arguments;
	// One entry for each expected set, so the length is also the number of sets the import must
	// give: {50, 50, 50} stands for three sets of 50 records.
	std::vector<long> records;
	std::vector<SFigure> figures;
};

// A set of the quartet: R's line, r and p for it, and the t all four share
// (4.24 on 9 degrees of freedom).
STableImport QuartetSet(const char* x, const char* y, double intercept, double slope, double r,
                        double p)
{
	// The t is given to two decimals, so it needs its own tolerance of 0.005. The default would be
	// 0.0000424, and the first set's t of about 4.2415 would fail it.
	return {"anscombe.csv",
	        {"--x", x, "--y", y},
	        {11},
	        {{0, "regression", "intercept", intercept},
	         {0, "regression", "slope", slope},
	         {0, "regression", "r", r},
	         {0, "regression", "p", p},
	         {0, "regression", "t", 4.24, 0.005}}};
}

// The rows each table is published with, in all and in each group of its
// grouping column (five experiments of 20 runs, three species of 50), and R's
// figures against the panels'.
const STableImport kImports[] = {
    {"faithful.csv",
     {},
     {272},
     {{0, "distribution", "mean", 3.487783},
      {0, "distribution", "sd", 1.141371},
      {0, "regression", "mean_y", 70.89706},
      {0, "regression", "sd_y", 13.59497}}},
    {"morley.csv", {"--x", "Speed"}, {100}, {{0, "distribution", "mean", 852.4}}},
    {"morley.csv", {"--x", "3"}, {100}, {{0, "distribution", "sd", 79.01055}}},
    {"morley.csv", {"--by", "Expt"}, {20, 20, 20, 20, 20}, {}},
    QuartetSet("x1", "y1", 3.000091, 0.5000909, 0.8164205, 0.002169629),
    QuartetSet("x2", "y2", 3.000909, 0.5000000, 0.8162365, 0.002178816),
    QuartetSet("x3", "y3", 3.002455, 0.4997273, 0.8162867, 0.002176305),
    QuartetSet("x4", "y4", 3.001727, 0.4999091, 0.8165214, 0.002164602),
    {"iris.csv", {}, {150}, {}},
    {"iris.csv",
     {"--by", "Species"},
     {50, 50, 50},
     {{0, "distribution", "mean", 5.006}, {1, "distribution", "sd", 0.5161711}}},
    {"iris.csv",
     {"--by", "Species", "--x", "Petal.Width"},
     {50, 50, 50},
     {{2, "distribution", "mean", 2.026}}},
};

// Each import is read back twice: its records from the document, its figures
// from qvstats, which computes them as the plotters' panels do.
TEST(QvimportTest, ThePublicTablesGiveRsFigures)
{
	TempFolder folder;
	for (const STableImport& import : kImports) {
		// Each import writes to the same path. The check of the status below ends the test before
		// a file from the import before could be taken for the new one.
		std::string out = folder / "figures.qvdist";
		std::vector<std::string> arguments = import.arguments;
		arguments.insert(arguments.end(), {"--out", out, kExamples + import.table});
		std::string label = import.table;
		for (const std::string& argument : import.arguments)
			label += " " + argument;
		SCOPED_TRACE(label);
		SRun run = Import(arguments);
		ASSERT_EQ(run.status, 0) << run.errors;
		auto sets = ReadSets(out);
		auto report = nlohmann::json::parse(Capture({kQvstats, out}));
		// Both sizes are asserted before the loop, which uses one index for the sets, the report
		// and the expected records.
		ASSERT_EQ(sets.size(), import.records.size());
		ASSERT_EQ(report["sets"].size(), import.records.size());
		for (size_t i = 0; i < sets.size(); i++) {
			EXPECT_EQ(sets[i]->NumRecords(), import.records[i]) << "set " << i;
			EXPECT_EQ(report["sets"][i]["distribution"]["points"], import.records[i])
			    << "set " << i;
		}
		for (const SFigure& figure : import.figures) {
			const auto& value = report["sets"][size_t(figure.set)][figure.panel][figure.figure];
			// A figure that couldn't be computed may not be a number in the report, and
			// get<double>() throws on other JSON types. The assertion shows the value instead.
			ASSERT_TRUE(value.is_number()) << figure.figure << ": " << value;
			// The tolerance scales with the figure: a mean of 852.4 may be off by 0.008524, while
			// a p of 0.00217 may be off by about 0.00000002.
			double within = figure.within != 0 ? figure.within : 1e-5 * std::fabs(figure.expected);
			EXPECT_NEAR(value.get<double>(), figure.expected, within)
			    << "set " << figure.set << " " << figure.figure;
		}
	}
}

TEST(QvimportTest, IrisBySpeciesGivesThreeNamedSets)
{
	TempFolder folder;
	SRun run = Import({"--by", "Species", "--out", folder / "iris.qvdist", kExamples + "iris.csv"});
	ASSERT_EQ(run.status, 0) << run.errors;
	EXPECT_EQ(run.errors, "") << "the grouping column is used, so nothing is left out";
	auto sets = ReadSets(folder / "iris.qvdist");
	ASSERT_EQ(sets.size(), 3u);
	const char* names[] = {"setosa", "versicolor", "virginica"};
	for (size_t i = 0; i < 3; i++) {
		EXPECT_STREQ(sets[i]->SetName(), names[i]);
		EXPECT_EQ(sets[i]->NumRecords(), 50);
		// The table has five columns; Species became the set names, which leaves the four
		// measurements as fields.
		EXPECT_EQ(sets[i]->NumFields(), 4);
	}
	EXPECT_NE(run.output.find("virginica: 50 records"), std::string::npos) << run.output;
}

// Each document is typed as its plotter's and names it as the preferred
// application; record names come from the chosen column, and a missing value
// leaves its slot invalid while the record keeps the others.
TEST(QvimportTest, DocumentsAreTypedAndKeepNamesAndMissingValues)
{
	TempFolder folder;
	ASSERT_TRUE(WriteFile(folder / "t.csv", "name;len;w;kind\nalpha;1,5;NA;p\nbeta;2,5;3;q\n"));
	struct
	{
		const char* file;
		const char* type;
		const char* signature;
	} outputs[] = {{"t.qvdist", "application/x-ruvazoze-native", kFreqchartSignature},
	               {"t.qvregr", "application/x-zoziraze-native", kFitchartSignature}};
	for (const auto& output : outputs) {
		std::string out = folder / output.file;
		SRun run = Import({"--label", "1", "--y", "len", "--x", "w", "--name", "Tiny", "--out", out,
		                   folder / "t.csv"});
		ASSERT_EQ(run.status, 0) << run.errors;
		EXPECT_EQ(run.errors, "qvimport: " + folder / "t.csv" +
		                          ": column 4 (\"kind\") holds text and is left out (--label or "
		                          "--by can use it)\nqvimport: " +
		                          folder / "t.csv" +
		                          ": column 3 (\"w\"): 1 cell taken as missing: 1 \"NA\"\n");
		EXPECT_EQ(Attribute(out, "user.mime_type"), output.type);
		EXPECT_EQ(Attribute(out, "user.quorvel.preferred_app"), output.signature);
		auto sets = ReadSets(out);
		ASSERT_EQ(sets.size(), 1u);
		QVData& set = *sets[0];
		EXPECT_STREQ(set.SetName(), "Tiny");
		ASSERT_EQ(set.NumFields(), 2);
		EXPECT_STREQ(set.FieldType(0)->FieldName(), "w");
		EXPECT_STREQ(set.FieldType(1)->FieldName(), "len");
		EXPECT_EQ(set.XField(), 0);
		EXPECT_EQ(set.YField(), 1);
		ASSERT_EQ(set.NumRecords(), 2);
		QVDataRec* alpha = set.DataRecord(0);
		EXPECT_STREQ(alpha->RecordName(), "alpha");
		float value = 0;
		EXPECT_FALSE(alpha->ValidField(0));
		EXPECT_TRUE(alpha->Value(1, value));
		EXPECT_FLOAT_EQ(value, 1.5f);
		EXPECT_STREQ(set.DataRecord(1)->RecordName(), "beta");
	}
}

// airquality's Ozone has 37 empty cells among 153: the figures are R's, over
// the 116 values there are.
TEST(QvimportTest, MissingCellsLeaveTheFigures)
{
	TempFolder folder;
	std::string out = folder / "aq.qvdist";
	SRun run = Import({"--x", "Ozone", "--out", out, QV_SOURCE_DIR "/tests/data/airquality.csv"});
	ASSERT_EQ(run.status, 0) << run.errors;
	auto report = nlohmann::json::parse(Capture({kQvstats, out}));
	const auto& distribution = report["sets"][0]["distribution"];
	EXPECT_EQ(distribution["points"], 116);
	EXPECT_EQ(distribution["min"], 1);
	EXPECT_EQ(distribution["max"], 168);
	EXPECT_NEAR(distribution["mean"].get<double>(), 42.12931, 1e-4);
	EXPECT_NEAR(distribution["sd"].get<double>(), 32.98788, 1e-4);
	EXPECT_EQ(distribution["median"], 31.5);
}

// A spreadsheet's export: error values and infinities leave their slots
// invalid, the import goes on, and the notes say how many of each there were
// and which column the float does not hold exactly.
TEST(QvimportTest, SpreadsheetErrorsAreMissingValuesWithANote)
{
	TempFolder folder;
	std::string table = folder / "sheet.csv";
	ASSERT_TRUE(WriteFile(table, "Id,Ozone,Solar\n"
	                             "123456789,41,190\n"
	                             "123456790,#N/A,118\n"
	                             "123456791,None,149\n"
	                             "123456792,-Inf,313\n"
	                             "123456793,12,#DIV/0!\n"));
	SRun run = Import({"--x", "Ozone", "--y", "Solar", "--out", folder / "sheet.qvdist", table});
	ASSERT_EQ(run.status, 0) << run.errors;
	EXPECT_EQ(run.errors,
	          "qvimport: " + table +
	              ": column 1 (\"Id\"): 4 values keep only the 7 or so digits a float holds: "
	              "\"123456789\" is stored as 123456792\n"
	              "qvimport: " +
	              table +
	              ": column 2 (\"Ozone\"): 3 cells taken as missing: 1 \"#N/A\", 1 \"None\", 1 "
	              "\"-Inf\" (infinite)\n"
	              "qvimport: " +
	              table + ": column 3 (\"Solar\"): 1 cell taken as missing: 1 \"#DIV/0!\"\n");
	auto sets = ReadSets(folder / "sheet.qvdist");
	ASSERT_EQ(sets.size(), 1u);
	ASSERT_EQ(sets[0]->NumRecords(), 5);
	const bool valid[5][2] = {
	    {true, true}, {false, true}, {false, true}, {false, true}, {true, false}};
	for (long record = 0; record < 5; record++) {
		for (short field = 0; field < 2; field++)
			EXPECT_EQ(sets[0]->DataRecord(record)->ValidField(field), valid[record][field])
			    << "record " << record << " field " << field;
	}
}

// Names that do not fit are shortened with a note naming each, as each
// generation holds them: a version-1 field name 16 bytes, a version-2 one 15,
// a record name 15, a set name 31 (keeping its end); a repeated column name
// is taken as "x.1".
TEST(QvimportTest, NamesThatDoNotFitAreShortenedWithANote)
{
	TempFolder folder;
	std::string table = folder / "long.csv";
	ASSERT_TRUE(WriteFile(table, "Temperature at noon,x,x,station\n"
	                             "1,2,3,A very long station name here\n"
	                             "4,5,6,Short\n"));
	const struct
	{
		const char* out;
		const char* field;
		const char* record;
	} outputs[] = {{"long.qvdist", "Tempe\xE2\x80\xA6t noon", "A very long sta"},
	               {"long.qvd2", "Temp\xE2\x80\xA6t noon",
	                "A ver\xE2\x80\xA6"
	                "e here"}};
	for (const auto& output : outputs) {
		SCOPED_TRACE(output.out);
		std::string out = folder / output.out;
		SRun run = Import({"--label", "station", "--name", "Experiment with a much longer name",
		                   "--out", out, table});
		ASSERT_EQ(run.status, 0) << run.errors;
		const std::string note = "qvimport: " + table + ": ";
		EXPECT_EQ(run.errors,
		          note + "column 3 has the name of column 2 and is taken as \"x.1\"\n" + note +
		              "the set name \"Experiment with a much longer name\" is shortened to "
		              "\"Experiment wit\xE2\x80\xA6"
		              "ch longer name\"\n" +
		              note + "the field name \"Temperature at noon\" is shortened to \"" +
		              output.field + "\"\n" + note +
		              "1 record name is shortened, the first \"A very long station name here\" to "
		              "\"" +
		              output.record + "\"\n");
	}
	auto sets = ReadSets(folder / "long.qvdist");
	ASSERT_EQ(sets.size(), 1u);
	EXPECT_STREQ(sets[0]->SetName(), "Experiment wit\xE2\x80\xA6"
	                                 "ch longer name");
	ASSERT_EQ(sets[0]->NumFields(), 3);
	EXPECT_STREQ(sets[0]->FieldType(2)->FieldName(), "x.1");
	auto dump = nlohmann::json::parse(Capture({kQvmsg, "json", folder / "long.qvd2"}));
	EXPECT_EQ(dump["sets"][0]["types"][0]["name"], "Temp\xE2\x80\xA6t noon")
	    << dump.dump().substr(0, 400);
}

// A table of many rows, its records built on several threads, gives the sets
// the rows give one by one: each group's records in the order of the rows,
// with their own names and values and keys that rise with the rows, and the
// note names the first record name shortened.
TEST(QvimportTest, ManyRowsGiveTheirRecordsInOrder)
{
	TempFolder folder;
	const int kRows = 160000;
	const std::set<int> longNames = {70001, 150000};
	std::string text = "group,value,name\n";
	for (int row = 1; row <= kRows; row++) {
		std::string name = std::string("r").append(std::to_string(row));
		if (longNames.count(row) > 0)
			name += " of a name too long";
		text += (row % 3 == 0 ? "a," : "b,") + std::to_string(row) + "," + name + "\n";
	}
	ASSERT_TRUE(WriteFile(folder / "many.csv", text));
	SRun run = Import(
	    {"--by", "group", "--label", "name", "--out", folder / "many.qvdist", folder / "many.csv"});
	ASSERT_EQ(run.status, 0) << run.errors;
	EXPECT_NE(run.errors.find("2 record names are shortened, the first \"r70001 of a name too "
	                          "long\""),
	          std::string::npos)
	    << run.errors;
	auto sets = ReadSets(folder / "many.qvdist");
	ASSERT_EQ(sets.size(), 2u);
	EXPECT_STREQ(sets[0]->SetName(), "b");
	std::set<int64> keys;
	for (const auto& set : sets) {
		SCOPED_TRACE(set->SetName());
		int previous = 0;
		int64 previousKey = 0;
		for (long i = 0; i < set->NumRecords(); i++) {
			QVDataRec* record = set->DataRecord(i);
			float value = 0;
			ASSERT_TRUE(record->Value(0, value));
			int row = int(value);
			ASSERT_GT(row, previous) << "record " << i;
			ASSERT_EQ(row % 3 == 0, set->SetName() == std::string("a")) << row;
			std::string name = std::string("r").append(std::to_string(row));
			if (longNames.count(row) == 0)
				ASSERT_EQ(record->RecordName(), name) << row;
			else
				ASSERT_EQ(std::string(record->RecordName()), (name + " of a name").substr(0, 15));
			ASSERT_GT(record->Key(), previousKey) << row;
			keys.insert(record->Key());
			previous = row;
			previousKey = record->Key();
		}
	}
	EXPECT_EQ(sets[0]->NumRecords() + sets[1]->NumRecords(), kRows);
	EXPECT_EQ(keys.size(), size_t(kRows)) << "every key its own";
}

// The records of one set as the importer wrote them: each row once, in
// order, with its value, its half (when the row has one) and its name.
class RowsOfSet : public StoredRecordSink
{
public:
	explicit RowsOfSet(const std::string& name) : fName(name) {}

	bool Take(long, const SStoredRecord* records, long count) override
	{
		for (long i = 0; i < count && fault.empty(); i++)
			_Check(records[i]);
		return true;
	}

	std::vector<int64> keys;
	std::string fault;

private:
	void _Check(const SStoredRecord& record)
	{
		float value = 0, half = 0;
		memcpy(&value, record.slots[0].value, sizeof(value));
		memcpy(&half, record.slots[1].value, sizeof(half));
		const int row = int(value);
		const std::string at = std::string("row ").append(std::to_string(row)).append(": ");
		if (record.slotCount != 2 || !record.slots[0].valid || !record.slots[0].use)
			fault = at + "not two slots with a value first";
		else if (row <= fPrevious)
			fault = at + "after " + std::to_string(fPrevious);
		else if ((row % 3 == 0) != (fName == "a"))
			fault = at + "in the wrong group";
		else if ((record.slots[1].valid != 0) != (row % 7 != 0))
			fault = at + "its half's valid flag is wrong";
		else if (record.slots[1].valid && half != float(row / 2) + 0.5f)
			fault = at + "its half is " + std::to_string(half);
		else if (row != 50001 &&
		         std::string(record.name) != std::string("r").append(std::to_string(row)))
			fault = at + "named " + record.name;
		else if (!keys.empty() && record.key <= keys.back())
			fault = at + "its key does not ascend";
		else if (record.status != 0)
			fault = at + "status " + std::to_string(record.status);
		keys.push_back(record.key);
		fPrevious = row;
	}

	std::string fName;
	int fPrevious = 0;
};

// A data file's records are written straight from the rows, a run of rows on
// each of several threads into one record filled again and again: every row
// is in its group's set once, in the order of the rows, with its own name,
// key and values, and a missing value after a present one is missing still.
TEST(QvimportTest, AVersion2DataFileOfManyRowsHoldsEachRowOnce)
{
	TempFolder folder;
	const int kRows = 100000;
	std::string text = "group,value,half,name\n";
	for (int row = 1; row <= kRows; row++) {
		std::string half = row % 7 == 0 ? "" : std::to_string(row / 2) + ".5";
		text += (row % 3 == 0 ? "a," : "b,") + std::to_string(row) + "," + half + ",r" +
		        std::to_string(row) + (row == 50001 ? " of a name too long" : "") + "\n";
	}
	ASSERT_TRUE(WriteFile(folder / "many.csv", text));
	const std::string out = folder / "many.qvd2";
	SRun run = Import({"--by", "group", "--label", "name", "--out", out, folder / "many.csv"});
	ASSERT_EQ(run.status, 0) << run.errors;
	EXPECT_NE(run.errors.find("1 record name is shortened, the first \"r50001 of a name too "
	                          "long\""),
	          std::string::npos)
	    << run.errors;

	std::string bytes = ReadFile(out);
	BMemoryIO file(bytes.data(), bytes.size());
	DataFileReader reader(&file);
	std::string whyNot;
	ASSERT_EQ(reader.ReadHeader(&whyNot), B_OK) << whyNot;
	ASSERT_EQ(reader.CountSets(), 2);
	std::set<int64> keys;
	size_t records = 0;
	for (short i = 0; i < reader.CountSets(); i++) {
		SDataFileSetHead set;
		ASSERT_EQ(reader.ReadSetHead(i, &set, &whyNot), B_OK) << whyNot;
		if (i == 0) {
			EXPECT_EQ(set.name, "b");
		}
		SCOPED_TRACE(set.name);
		ASSERT_EQ(set.fields.size(), 2u);
		RowsOfSet rows(set.name);
		ASSERT_EQ(reader.WalkRecords(i, &rows, &whyNot), B_OK) << whyNot;
		ASSERT_TRUE(rows.fault.empty()) << rows.fault;
		keys.insert(rows.keys.begin(), rows.keys.end());
		records += rows.keys.size();
	}
	EXPECT_EQ(records, size_t(kRows));
	EXPECT_EQ(keys.size(), size_t(kRows)) << "every key its own";
}

TEST(QvimportTest, AVersion2DataFileHoldsTheGroups)
{
	TempFolder folder;
	std::string out = folder / "iris.qvd2";
	SRun run = Import({"--by", "Species", "--out", out, kExamples + "iris.csv"});
	ASSERT_EQ(run.status, 0) << run.errors;
	EXPECT_EQ(Attribute(out, "user.mime_type"), "application/x-quorvel.V2");
	auto dump = nlohmann::json::parse(Capture({kQvmsg, "json", out}));
	ASSERT_EQ(dump["count"], 3) << dump.dump().substr(0, 400);
	EXPECT_EQ(dump["sets"][2]["name"], "virginica");
	// Types count from 0, so 3 is the last of the four measurements.
	EXPECT_EQ(dump["sets"][0]["types"][3]["name"], "Petal.Width");
	// The document is the one entry in the folder, so no temporary file stays behind after a
	// successful import.
	EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"iris.qvd2"});

	// More groups than the file holds: one line, and no file.
	std::string many = "g,v\n";
	// Nine rows with nine different values of g give nine groups of one record, one more than
	// fits.
	for (int i = 0; i < 9; i++)
		many += std::to_string(i) + ",1\n";
	ASSERT_TRUE(WriteFile(folder / "many.csv", many));
	run = Import({"--by", "g", "--out", folder / "many.qvd2", folder / "many.csv"});
	EXPECT_EQ(run.status, 1);
	EXPECT_NE(run.errors.find("9 sets, more than the 8 a version-2 data file holds"),
	          std::string::npos)
	    << run.errors;
	EXPECT_FALSE(Exists(folder / "many.qvd2"));
}

// qvimport writes the data file itself: alone in a folder, with nothing of
// the suite on the search path. qvstats reads the file as the plotters open it,
// and finds the figures of a document of the same sets; a file cut short is
// one line naming it.
TEST(QvimportTest, QvstatsGivesAVersion2DataFileTheFiguresOfItsDocument)
{
	TempFolder folder;
	const std::string alone = folder / "qvimport";
	ASSERT_TRUE(WriteFile(alone, ReadFile(kQvimport)));
	ASSERT_EQ(chmod(alone.c_str(), 0755), 0);
	// Written a run of rows at a time: the groups take turns, and values are
	// missing now and then.
	std::string many = "g,x,y\n";
	for (int row = 0; row < 100000; row++)
		many += std::string(1, char('a' + row % 3)) + "," + std::to_string(row % 1013) + "," +
		        (row % 7 == 0 ? "NA" : std::to_string(row % 71)) + "\n";
	ASSERT_TRUE(WriteFile(folder / "many.csv", many));
	const std::vector<std::vector<std::string>> imports = {
	    {"--by", "g", "--x", "x", "--y", "y", folder / "many.csv"},
	    {"--by", "Species", "--x", "Petal.Length", "--y", "Petal.Width", kExamples + "iris.csv"},
	    {"--x", "eruptions", "--y", "waiting", kExamples + "faithful.csv"},
	};
	for (const std::vector<std::string>& import : imports) {
		SCOPED_TRACE(import.back());
		std::vector<std::string> toDocument = {"--out", folder / "sets.qvdist"};
		toDocument.insert(toDocument.end(), import.begin(), import.end());
		ASSERT_EQ(Import(toDocument).status, 0);
		std::vector<std::string> toDataFile = {alone, "--out", folder / "sets.qvd2"};
		toDataFile.insert(toDataFile.end(), import.begin(), import.end());
		ASSERT_EQ(ExitCode(Spawn(toDataFile, {"PATH=/usr/bin:/bin"})), 0);

		int status = -1;
		std::string fromDataFile = Capture({kQvstats, folder / "sets.qvd2"}, &status);
		EXPECT_EQ(status, 0);
		EXPECT_GT(fromDataFile.size(), 100u);
		EXPECT_EQ(fromDataFile, Capture({kQvstats, folder / "sets.qvdist"}));
	}

	const std::string cut = folder / "cut.qvd2";
	std::string bytes = ReadFile(folder / "sets.qvd2");
	ASSERT_TRUE(WriteFile(cut, bytes.substr(0, bytes.size() - 20)));
	std::string errors;
	EXPECT_EQ(RunProgram({kQvstats, cut}, &errors), 1);
	EXPECT_EQ(errors, cut + ": set 0 does not read whole: 64 bytes after its last whole record\n");
}

TEST(QvimportTest, AMalformedRowStopsOrIsSkipped)
{
	TempFolder folder;
	std::string table = folder / "bad.csv";
	ASSERT_TRUE(WriteFile(table, "x,y\n1,2\n3,abc\n4,5\n6,7\n8\n"));
	SRun run = Import({"--out", folder / "bad.qvdist", table});
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.errors,
	          "qvimport: " + table + ": line 3, column 2 (\"y\"): \"abc\" is not a number\n");
	EXPECT_FALSE(Exists(folder / "bad.qvdist"));

	// The same output path is used again, which the check above allows: the failed import left no
	// file there. Five data rows less the two bad ones leave three records.
	run = Import({"--skip-bad", "--out", folder / "bad.qvdist", table});
	EXPECT_EQ(run.status, 0) << run.errors;
	EXPECT_EQ(run.errors, "qvimport: " + table + ": 2 bad rows skipped\n");
	auto sets = ReadSets(folder / "bad.qvdist");
	ASSERT_EQ(sets.size(), 1u);
	EXPECT_EQ(sets[0]->NumRecords(), 3);
}

struct SBadInput
{
	const char* what;
	std::string table;
	std::vector<std::string> arguments;
	// A part of the expected message, looked for anywhere in the error output, so the program's
	// name and the path in front of it don't matter.
	const char* message;
};

// One line, status 1, and nothing left in the folder but the table, for every
// kind of output.
TEST(QvimportTest, BadInputIsOneLineAndLeavesNoFile)
{
	std::string longLine;
	while (longLine.size() < (10u << 20))
		longLine += "1.5,";
	const SBadInput cases[] = {
	    {"an empty file", "", {}, "the file is empty"},
	    {"a header only", "x,y\r\n", {}, "line 1: a header row and no data"},
	    {"a 10 MB line", longLine, {}, "line 1: 2621441 fields, more than the 32767"},
	    {"a 10 MB word", std::string(10u << 20, 'w'), {}, "a header row and no data"},
	    {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10), {}, "this is not a table"},
	    {"mixed delimiters",
	     "x,y\n1,2\n3;4\n",
	     {},
	     "line 3, column 2 (\"y\"): 1 fields where the first row has 2; the line is separated by "
	     "';'"},
	    {"a column of all NA", "x,y\n1,NA\n2,NA\n", {}, "column 2 (\"y\") holds no values"},
	    {"--x naming no column", "x,y\n1,2\n", {"--x", "z"}, "--x \"z\" names no column"},
	    {"no numbers", "a,b\nx,y\n", {}, "no column holds numbers"},
	};
	for (const char* output : {"out.qvdist", "out.qvregr", "out.qvd2"}) {
		for (const SBadInput& test : cases) {
			TempFolder folder;
			ASSERT_TRUE(WriteFile(folder / "in.csv", test.table));
			std::vector<std::string> arguments = test.arguments;
			arguments.insert(arguments.end(), {"--out", folder / output, folder / "in.csv"});
			SRun run = Import(arguments);
			std::string label = std::string(test.what) + " to " + output;
			EXPECT_EQ(run.status, 1) << label;
			EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1)
			    << label << ": " << run.errors;
			EXPECT_NE(run.errors.find(test.message), std::string::npos)
			    << label << ": " << run.errors;
			EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"in.csv"}) << label;
		}
	}
}

// "-" reads the table from a pipe: every kind of output, messages naming
// "standard input", and the set named after it unless --name says otherwise.
TEST(QvimportTest, TheTableMayComeThroughAPipe)
{
	TempFolder folder;
	std::string table = folder / "in.csv";
	ASSERT_TRUE(WriteFile(table, "x,y\n1,2\n3,4\n5,NA\n"));
	for (const char* output : {"out.qvdist", "out.qvregr", "out.qvd2"}) {
		SCOPED_TRACE(output);
		std::string out = folder / output;
		SRun run;
		run.status = RunProgram(ThroughPipe(table, {kQvimport, "--out", out, "-"}), &run.errors,
		                        &run.output);
		ASSERT_EQ(run.status, 0) << run.errors;
		EXPECT_EQ(
		    run.errors,
		    "qvimport: standard input: column 2 (\"y\"): 1 cell taken as missing: 1 \"NA\"\n");
		ASSERT_TRUE(Exists(out));
	}
	EXPECT_EQ(Capture(ThroughPipe(table, {kQvimport, "-"})), "standard input: 3 records, x/y\n");
	auto sets = ReadSets(folder / "out.qvdist");
	ASSERT_EQ(sets.size(), 1u);
	EXPECT_STREQ(sets[0]->SetName(), "standard input");
	EXPECT_EQ(sets[0]->NumRecords(), 3);
	auto dump = nlohmann::json::parse(Capture({kQvmsg, "json", folder / "out.qvd2"}));
	EXPECT_EQ(dump["sets"][0]["name"], "standard input");

	ASSERT_TRUE(WriteFile(table, "x,y\n1,2\n3,abc\n4,5\n"));
	SRun run;
	run.status = RunProgram(ThroughPipe(table, {kQvimport, "--name", "Runs", "-"}), &run.errors);
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.errors,
	          "qvimport: standard input: line 3, column 2 (\"y\"): \"abc\" is not a number\n");
}

TEST(QvimportTest, TheCommandLineIsChecked)
{
	// In order: no arguments, an option without its value, an unknown option, an unknown plotter,
	// an output ending that names no document type, and two tables. The files named here don't
	// exist, and they don't need to.
	const std::vector<std::string> cases[] = {
	    {},
	    {"--x"},
	    {"--bogus", "t.csv"},
	    {"--send", "markdesk", "t.csv"},
	    {"--out", "t.png", "t.csv"},
	    {"a.csv", "b.csv"},
	};
	for (const auto& arguments : cases) {
		SRun run = Import(arguments);
		EXPECT_EQ(run.status, 1) << (arguments.empty() ? "" : arguments[0]);
		EXPECT_NE(run.errors.find("qvimport"), std::string::npos);
	}
	TempFolder folder;
	// This command line is well formed, so the failure comes from reading the table, and the
	// message names the file.
	SRun run = Import({"--out", folder / "x.qvdist", folder / "missing.csv"});
	EXPECT_EQ(run.status, 1);
	EXPECT_NE(run.errors.find("missing.csv: cannot be read"), std::string::npos) << run.errors;
}

} // namespace
