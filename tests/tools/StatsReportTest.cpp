// qvstats: the panels' figures for every set of a file, counted as each program
// counts, floats that read back exactly, and one line for a file that is not
// such a message.
#include "tools/qvstats/StatsReport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "tests/common/Programs.h"
#include "tests/common/SetBuilder.h"
#include "tests/common/TempFolder.h"

using json = nlohmann::ordered_json;

namespace {

const char* kAnscombe = QV_SOURCE_DIR "/examples/anscombe.qvdata";
const char* kMorley = QV_SOURCE_DIR "/examples/morley.qvdata";

TEST(StatsReportTest, AnscombeExample)
{
	BMessage message;
	std::string why;
	ASSERT_TRUE(ReadMessageFile(kAnscombe, &message, &why)) << why;
	json report;
	ASSERT_TRUE(StatsReport(message, &report, &why)) << why;
	ASSERT_EQ(report["sets"].size(), 4u);
	const char* names[] = {"Anscombe I", "Anscombe II", "Anscombe III", "Anscombe IV"};
	for (int s = 0; s < 4; s++) {
		const json& set = report["sets"][s];
		EXPECT_EQ(set["name"], names[s]);
		EXPECT_EQ(set["distribution"]["points"], 11);
		EXPECT_EQ(set["distribution"]["valid"], true);
		EXPECT_EQ(set["distribution"]["mean"], 9.0) << "the X field's mean";
		const json& regr = set["regression"];
		EXPECT_EQ(regr["n"], 11);
		EXPECT_NEAR(regr["slope"].get<double>(), 0.500, 5e-4) << names[s];
		EXPECT_NEAR(regr["intercept"].get<double>(), 3.00, 5e-3) << names[s];
		EXPECT_NEAR(regr["r"].get<double>(), 0.816, 1e-3) << names[s];
		EXPECT_EQ(regr["probability_valid"], true);
	}
	// Shortest form that reads back to the same float.
	EXPECT_EQ(report["sets"][0]["regression"]["slope"].dump(), "0.5000909");
	EXPECT_EQ(report["sets"][0]["regression"]["p"].dump(), "0.002169629");
	// And as fitchart's box writes them.
	const json& table = report["sets"][0]["regression"]["table"];
	EXPECT_EQ(table["slope"], "Slope Of Y/X = 0.5001");
	EXPECT_EQ(table["intercept"], "Intercept = 3");
	EXPECT_EQ(table["r"], "r-Value = 0.8164");
	EXPECT_EQ(table["p"], "p-Value = 0.00217");
	EXPECT_EQ(table["points_used"], "11 Total Data Points Used In Calculations");
}

// A file that is a pipe has no size to read by: it is read to its end and
// gives what the file itself gives.
TEST(StatsReportTest, ReadsAPipeAsItsFile)
{
	std::ifstream in(kAnscombe, std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	TempFolder folder;
	const std::string pipe = folder / "anscombe.pipe";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << bytes; });
	BMessage piped, filed;
	std::string why;
	bool read = ReadMessageFile(pipe.c_str(), &piped, &why);
	writer.join();
	ASSERT_TRUE(read) << why;
	ASSERT_TRUE(ReadMessageFile(kAnscombe, &filed, &why)) << why;
	json fromPipe, fromFile;
	ASSERT_TRUE(StatsReport(piped, &fromPipe, &why)) << why;
	ASSERT_TRUE(StatsReport(filed, &fromFile, &why)) << why;
	EXPECT_EQ(fromPipe, fromFile);
}

// The width and the mode are those freqchart's window shows for the file
// alone: Michelson's runs group by 20 and the box reads "Mode Value(Gp): 870";
// 1..64 end the automatic passes at 7.875, rounded up to 10.
TEST(StatsReportTest, GroupWidthAndModeAsTheDistributionWindowShowsThem)
{
	BMessage morley;
	std::string why;
	ASSERT_TRUE(ReadMessageFile(kMorley, &morley, &why)) << why;
	std::vector<Row> sequence;
	for (int v = 1; v <= 64; v++)
		sequence.push_back({{float(v)}});
	struct
	{
		BMessage message;
		double width;
		double mode;
	} cases[] = {
	    {morley, 20, 870},
	    {DataSets({MakeSet(1, sequence, "One to 64")}), 10, 5},
	};
	for (const auto& c : cases) {
		json report;
		ASSERT_TRUE(StatsReport(c.message, &report, &why)) << why;
		const json& distribution = report["sets"][0]["distribution"];
		EXPECT_EQ(distribution["group_width"], c.width);
		EXPECT_EQ(distribution["mode"], c.mode);
	}
}

// Each set of a file is grouped on its own, not over the range of all of them.
TEST(StatsReportTest, EverySetIsGroupedAlone)
{
	std::vector<Row> narrow, wide;
	for (int v = 1; v <= 64; v++) {
		narrow.push_back({{float(v)}});
		wide.push_back({{float(v * 100)}});
	}
	json report;
	std::string why;
	ASSERT_TRUE(StatsReport(DataSets({MakeSet(1, narrow, "Narrow"), MakeSet(1, wide, "Wide")}),
	                        &report, &why))
	    << why;
	EXPECT_EQ(report["sets"][0]["distribution"]["group_width"], 10.0);
	EXPECT_EQ(report["sets"][1]["distribution"]["group_width"], 1000.0);
}

TEST(StatsReportTest, CountsAsEachProgramCounts)
{
	// Suppressed and deleted records leave both; a record without a Y value
	// leaves only the regression.
	std::vector<Row> rows = {
	    {{1, 2}},  {{2, 4.5f}},  {{3, 5.5f}, eDataMarked},  {{4, 8}},
	    {{5, 10}}, {{6, 11.5f}}, {{7, 0}, eDataSuppressed}, {{8, 0}, eDataDeleted},
	    {{9}},
	};
	json report;
	std::string why;
	ASSERT_TRUE(StatsReport(DataSets({MakeSet(2, rows, "Counted")}), &report, &why)) << why;
	const json& set = report["sets"][0];
	EXPECT_EQ(set["distribution"]["points"], 7);
	EXPECT_EQ(set["distribution"]["max"], 9.0);
	EXPECT_EQ(set["regression"]["n"], 6);
}

TEST(StatsReportTest, FiguresNotShownAreNull)
{
	json report;
	std::string why;
	ASSERT_TRUE(StatsReport(DataSets({MakeSet(2, {{{1, 1}}, {{2, 3}}}, "Two")}), &report, &why));
	const json& distribution = report["sets"][0]["distribution"];
	EXPECT_EQ(distribution["valid"], false);
	EXPECT_EQ(distribution["points"], 0);
	EXPECT_TRUE(distribution["mean"].is_null());
	EXPECT_TRUE(distribution["percentiles"]["99"].is_null());
	EXPECT_TRUE(distribution["mode"].is_null());
	const json& regr = report["sets"][0]["regression"];
	EXPECT_EQ(regr["sd_valid"], true);
	EXPECT_EQ(regr["mean_y"], 2.0);
	EXPECT_TRUE(regr["slope"].is_null());
	EXPECT_TRUE(regr["p"].is_null());
	EXPECT_EQ(regr["table"]["slope"], "Slope Of Y/X = Too Few Data Points");
	EXPECT_FALSE(regr["table"].contains("r"));
}

TEST(StatsReportTest, RefusesMessagesWithoutDataSets)
{
	json report;
	std::string why;
	EXPECT_FALSE(StatsReport(BMessage('QVda'), &report, &why));
	EXPECT_NE(why.find("no \"qvdataset\""), std::string::npos) << why;

	BMessage wrong('QVda');
	BMessage axis;
	axis.AddString("class", "KGGraphAxis");
	wrong.AddMessage("qvdataset", &axis);
	EXPECT_FALSE(StatsReport(wrong, &report, &why));
	EXPECT_NE(why.find("not a data-set archive"), std::string::npos) << why;
}

struct ProgramRun
{
	int status;
	std::string out;
	std::string err;
};

ProgramRun RunQvstats(const std::string& file)
{
	ProgramRun run;
	run.status = RunProgram({QVSTATS_PATH, file}, &run.err, &run.out);
	return run;
}

TEST(StatsReportTest, Program)
{
	ProgramRun good = RunQvstats(kAnscombe);
	EXPECT_EQ(good.status, 0) << good.err;
	json parsed = json::parse(good.out);
	EXPECT_EQ(parsed["sets"].size(), 4u);

	TempFolder folder;
	std::string notMessage = folder / "qvstats_test.txt";
	std::ofstream(notMessage) << "eruptions,waiting\n3.6,79\n";
	for (const std::string& file : {notMessage, std::string("/nonexistent/file.qvdata")}) {
		ProgramRun bad = RunQvstats(file);
		EXPECT_EQ(bad.status, 1) << file;
		EXPECT_TRUE(bad.out.empty()) << file;
		ASSERT_FALSE(bad.err.empty()) << file;
		EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << "one line: " << bad.err;
		EXPECT_EQ(bad.err.rfind(file, 0), 0u) << bad.err;
	}
}

// "-" reads the document from a pipe, with the same report as from the file.
TEST(StatsReportTest, ProgramReadsStandardInput)
{
	ProgramRun fromFile = RunQvstats(kAnscombe);
	ASSERT_EQ(fromFile.status, 0) << fromFile.err;
	ProgramRun piped;
	piped.status = RunProgram(ThroughPipe(kAnscombe, {QVSTATS_PATH, "-"}), &piped.err, &piped.out);
	ASSERT_EQ(piped.status, 0) << piped.err;
	EXPECT_EQ(piped.out, fromFile.out);

	TempFolder folder;
	std::ofstream(folder / "t.csv") << "x\n1\n";
	piped.status =
	    RunProgram(ThroughPipe(folder / "t.csv", {QVSTATS_PATH, "-"}), &piped.err, &piped.out);
	EXPECT_EQ(piped.status, 1);
	EXPECT_EQ(piped.err.rfind("standard input: not a flattened message", 0), 0u) << piped.err;
}

// A set name in Latin-1 comes out as the hex form of its bytes, in JSON that
// parses.
TEST(StatsReportTest, ProgramPrintsNamesThatAreNotUtf8)
{
	std::string path = std::string(QV_BINARY_DIR) + "/qvstats_latin1.qvdata";
	BMessage document = DataSets({MakeSet(2, {{{1, 2}}, {{2, 3}}}, "Caf\xe9 runs")});
	BMallocIO flat;
	ASSERT_EQ(document.Flatten(&flat), B_OK);
	std::ofstream(path, std::ios::binary)
	    .write(static_cast<const char*>(flat.Buffer()), std::streamsize(flat.BufferLength()));
	ProgramRun run = RunQvstats(path);
	ASSERT_EQ(run.status, 0) << run.err;
	json parsed = json::parse(run.out);
	EXPECT_EQ(parsed["sets"][0]["name"], (json{{"hex", "436166e92072756e73"}}));
}

// A record whose field count its values do not bear out is refused, and the
// report says which; a small archive costs little however large the count.
TEST(StatsReportTest, ARecordWithALyingFieldCountIsNamed)
{
	BMessage set;
	set.AddString("class", "QVData");
	BMessage record;
	record.AddString("class", "QVDataRec");
	record.AddInt16("drnumf", 32767);
	record.AddData("drdata", B_ANY_TYPE, "12345678", 8, true);
	record.AddBool("drvalid", true);
	for (int i = 0; i < 1000; i++)
		set.AddMessage("qvrecs", &record);
	BMessage message('QVda');
	message.AddMessage("qvdataset", &set);
	json report;
	std::string why;
	EXPECT_FALSE(StatsReport(message, &report, &why));
	EXPECT_EQ(why, "\"qvdataset\" 0: 1000 records refused; record 0 declares 32767 fields but "
	               "holds 1 values and 1 valid flags");
}

} // namespace
