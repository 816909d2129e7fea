// The plotters' --export as a script runs it: the real program, no display, a
// document on disk, the file it writes, its exit status and its one line on
// error.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>

#include "platform/app/BRoster.h"
#include "stats/EDistType.h"

#include "tests/common/MessageFiles.h"
#include "tests/common/PdfPages.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"

namespace {

const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
const std::string kFitchart = QV_BINARY_DIR "/fitchart/fitchart";
const std::string kMorley = QV_SOURCE_DIR "/examples/morley.qvdata";
const std::string kAnscombe = QV_SOURCE_DIR "/examples/anscombe.qvdata";
const std::string kFaithfulOld = QV_SOURCE_DIR "/examples/faithful.qvdata";
const std::string kFaithfulTable = QV_SOURCE_DIR "/examples/faithful.csv";
const std::string kUpgrader = QV_BINARY_DIR "/upgrader/upgrader";
const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";

// The width and height a PNG file's header gives.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes)
{
	// Reads four bytes with the highest first: 00 00 01 40 gives 0x140, which is 320. The bound
	// keeps a file that is too short from being read past its end.
	auto word = [&bytes](size_t at) {
		uint32_t value = 0;
		for (size_t i = 0; i < 4 && at + i < bytes.size(); i++)
			value = value << 8 | uint8_t(bytes[at + i]);
		return value;
	};
	// Eight bytes of signature, four of length and the four letters IHDR come before the width, so
	// it starts at 16 and the height at 20.
	return {word(16), word(20)};
}

class ExportCommandTest : public ::testing::Test
{
protected:
	ExportCommandTest()
	{
		WriteFile(folder / "morley.qvdist", ReadFile(kMorley));
		WriteFile(folder / "morley.qvdata", ReadFile(kMorley));
		WriteFile(folder / "notes.qvdist", "not a message");
		WriteFile(folder / "empty.qvdist", FlatBytes(BMessage('QVda')));
		WriteFile(folder / "out.png", "old");
	}
	int Run(std::vector<std::string> arguments, std::string* errors)
	{
		arguments.insert(arguments.begin(), kFreqchart);
		return RunProgram(arguments, errors);
	}

	PrivateUserFolders user;
	// A display that is not there: the program needs none.
	ScopedVariable display{"DISPLAY", ":9999"};
	TempFolder folder;
};

TEST_F(ExportCommandTest, WritesTheNamedPlotAtTheNamedSize)
{
	std::string errors;
	EXPECT_EQ(Run({"--export", folder / "plot.svg", "--plot", "percentile", "--size", "800x600",
	               folder / "morley.qvdist"},
	              &errors),
	          0);
	EXPECT_EQ(errors, "");
	std::string svg = ReadFile(folder / "plot.svg");
	EXPECT_NE(svg.find("viewBox=\"0 0 800 600\""), std::string::npos);
	EXPECT_NE(svg.find("<g class=\"set\" id=\"set-0\">"), std::string::npos);
	EXPECT_NE(svg.find(">Percentile</text>"), std::string::npos);

	EXPECT_EQ(Run({folder / "morley.qvdist", "--size", "320x200", "--export", folder / "out.png"},
	              &errors),
	          0);
	EXPECT_EQ(errors, "");
	EXPECT_EQ(PngSize(ReadFile(folder / "out.png")), std::make_pair(320u, 200u));
	EXPECT_EQ(EntriesIn(folder.Path()),
	          (std::vector<std::string>{"empty.qvdist", "morley.qvdata", "morley.qvdist",
	                                    "notes.qvdist", "out.png", "plot.svg"}));
}

// Every --plot name the plot types' table gives draws its own plot: the y
// axis carries that type's caption.
TEST_F(ExportCommandTest, EachPlotNameDrawsItsPlot)
{
	const std::pair<EDistType, const char*> captions[] = {
	    {eDistHistogram, ">Number</text>"},
	    {eDistPercentile, ">Percentile</text>"},
	    {eDistProbit, ">Standard Deviations</text>"}};
	ASSERT_EQ(std::size(kDistTypes), std::size(captions));
	for (const SDistTypeEntry& entry : kDistTypes) {
		SCOPED_TRACE(entry.plotName);
		const auto* caption = std::find_if(std::begin(captions), std::end(captions),
		                                   [&](const auto& c) { return c.first == entry.type; });
		ASSERT_NE(caption, std::end(captions));
		std::string errors;
		ASSERT_EQ(Run({"--export", folder / "plot.svg", "--plot", entry.plotName,
		               folder / "morley.qvdist"},
		              &errors),
		          0)
		    << errors;
		const std::string svg = ReadFile(folder / "plot.svg");
		for (const auto& [type, text] : captions)
			EXPECT_EQ(svg.find(text) != std::string::npos, type == entry.type) << text;
	}
}

// A plot document copied without its name or attributes is known by its
// content, and either plotter exports it.
TEST_F(ExportCommandTest, ADocumentWithoutItsNameIsKnownByItsContent)
{
	WriteFile(folder / "cars", ReadFile(kMorley));
	WriteFile(folder / "quartet", ReadFile(kAnscombe));
	std::string errors;
	EXPECT_EQ(Run({"--export", folder / "cars.png", folder / "cars"}, &errors), 0) << errors;
	EXPECT_EQ(
	    RunProgram({kFitchart, "--export", folder / "quartet.png", folder / "quartet"}, &errors), 0)
	    << errors;
	EXPECT_TRUE(Exists(folder / "cars.png"));
	EXPECT_TRUE(Exists(folder / "quartet.png"));
}

// The other plotter takes the same command, for its one plot.
TEST_F(ExportCommandTest, FitchartExportsItsPlotToo)
{
	// The example is copied under the ending that fitchart takes for its documents.
	WriteFile(folder / "anscombe.qvregr", ReadFile(kAnscombe));
	std::string errors;
	EXPECT_EQ(RunProgram({kFitchart, "--export", folder / "fit.pdf", "--size", "500x400",
	                      folder / "anscombe.qvregr"},
	                     &errors),
	          0);
	EXPECT_EQ(errors, "");
	EXPECT_EQ(PdfPageCount(folder / "fit.pdf"), 1);
	EXPECT_FALSE(PdfText(folder / "fit.pdf").empty());
	// The name is one that freqchart knows, but with a single plot to offer fitchart refuses it.
	EXPECT_EQ(RunProgram({kFitchart, "--export", folder / "fit.png", "--plot", "percentile",
	                      folder / "anscombe.qvregr"},
	                     &errors),
	          1);
	EXPECT_EQ(errors, "fitchart: unknown plot \"percentile\": there is one plot\n");
	EXPECT_EQ(
	    RunProgram({kFitchart, "--export", folder / "fit.png", folder / "morley.qvdist"}, &errors),
	    1);
	EXPECT_NE(errors.find("is not a fitchart document"), std::string::npos) << errors;
}

// A document whose set refused a record is not exported in part: the one
// line names the document, the set and how many of its records could not be
// read, and the older picture stays.
TEST_F(ExportCommandTest, ADamagedDocumentIsNotExported)
{
	BMessage document;
	ASSERT_TRUE(ReadMessageFile(kMorley, &document));
	ASSERT_TRUE(DamageRecord(&document, 0, 5));
	ASSERT_TRUE(WriteMessageFile(folder / "damaged.qvdist", document));
	std::string errors;
	EXPECT_EQ(Run({"--export", folder / "out.png", folder / "damaged.qvdist"}, &errors), 1);
	EXPECT_EQ(errors.rfind("freqchart: " + folder / "damaged.qvdist" +
	                           ": not all of it could be read: set 1 (\"",
	                       0),
	          0u)
	    << errors;
	EXPECT_NE(errors.find("\"): 1 of 100 records could not be read: record 5 "), std::string::npos)
	    << errors;
	EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
	EXPECT_EQ(ReadFile(folder / "out.png"), "old");
}

// An old file upgrader converted into a version-2 data file exports from
// either plotter as a document of the same table does, pixel for pixel; cut
// short, it gets the line of a document that does not read.
TEST_F(ExportCommandTest, AConvertedOldFileExportsAsADocumentOfItsTableDoes)
{
	const std::string converted = folder / "faithful.qvdata";
	ASSERT_TRUE(WriteFile(converted, ReadFile(kFaithfulOld)));
	ASSERT_EQ(ExitCode(Spawn({kUpgrader, converted}, {"QT_QPA_PLATFORM=offscreen"})), 0);
	ASSERT_EQ(ReadFile(converted).substr(0, 4), "2vFD");
	const std::string cut = folder / "cut.qvd2";
	ASSERT_TRUE(WriteFile(cut, ReadFile(converted).substr(0, 1000)));
	const struct
	{
		std::string program;
		const char* name;
		const char* document;
	} plotters[] = {{kFreqchart, "freqchart", "faithful.qvdist"},
	                {kFitchart, "fitchart", "faithful.qvregr"}};
	for (const auto& plotter : plotters) {
		SCOPED_TRACE(plotter.name);
		const std::string document = folder / plotter.document;
		// The legend names the set: named as the converted file's is.
		ASSERT_EQ(RunProgram({kQvimport, "--x", "eruptions", "--y", "waiting", "--name",
		                      "Untitled Set", "--out", document, kFaithfulTable}),
		          0);
		std::string errors;
		EXPECT_EQ(
		    RunProgram({plotter.program, "--export", folder / "converted.png", converted}, &errors),
		    0)
		    << errors;
		EXPECT_EQ(RunProgram({plotter.program, "--export", folder / "document.png", document}), 0);
		std::string png = ReadFile(folder / "converted.png");
		EXPECT_GT(png.size(), 1000u);
		EXPECT_TRUE(png == ReadFile(folder / "document.png"));

		EXPECT_EQ(RunProgram({plotter.program, "--export", folder / "cut.png", cut}, &errors), 1);
		EXPECT_EQ(errors, std::string(plotter.name) + ": " + cut +
		                      " does not read as a version-2 data file: set 0 does not read "
		                      "whole: 10 bytes after its last whole record\n");
		EXPECT_FALSE(Exists(folder / "cut.png"));
	}
}

// Each error is one line and exit status 1; the older file stays as it was
// and nothing is left beside it.
TEST_F(ExportCommandTest, AnErrorIsOneLineAndLeavesTheFilesAsTheyWere)
{
	const std::string out = folder / "out.png", document = folder / "morley.qvdist";
	const struct
	{
		std::vector<std::string> arguments;
		const char* error;
	} cases[] = {
	    {{"--export"}, "--export needs a value"},
	    {{"--export", out}, "no document to export"},
	    {{"--export", out, folder / "missing.qvdist"}, "cannot read"},
	    {{"--export", out, folder / "notes.qvdist"}, "does not read as a freqchart document"},
	    {{"--export", out, folder / "morley.qvdata"}, "is not a freqchart document"},
	    {{"--export", out, folder / "empty.qvdist"}, "empty.qvdist holds no data set"},
	    {{"--export", out, "--size", "800", document}, "bad size \"800\""},
	    {{"--export", out, "--size", "0x600", document}, "bad size"},
	    {{"--export", out, "--size", "9000x10", document}, "bad size"},
	    {{"--export", folder / "out.gif", document}, "must end in .png, .svg or .pdf"},
	    {{"--export", out, "--plot", "pie", document}, "unknown plot \"pie\""},
	    {{"--export", out, "--colour", "red", document}, "unknown option \"--colour\""},
	    {{"--export", out, document, document}, "one document at a time"},
	    {{"--export", folder / "missing/out.png", document}, "cannot write"},
	};
	for (const auto& c : cases) {
		std::string errors;
		std::string command;
		for (const std::string& argument : c.arguments)
			command += " " + argument;
		SCOPED_TRACE(command);
		EXPECT_EQ(Run(c.arguments, &errors), 1);
		EXPECT_EQ(errors.rfind("freqchart: ", 0), 0u) << errors;
		EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
		EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
		EXPECT_EQ(ReadFile(out), "old");
		EXPECT_EQ(EntriesIn(folder.Path()),
		          (std::vector<std::string>{"empty.qvdist", "morley.qvdata", "morley.qvdist",
		                                    "notes.qvdist", "out.png"}));
	}
}

// An export works alone: caught busy writing its file, it is in no roster
// (a sender looking for a plotter never finds it) and SIGTERM ends it.
TEST_F(ExportCommandTest, AnExportIsNotInTheRosterAndEndsOnSigterm)
{
	for (const std::string& program : {kFreqchart, kFitchart}) {
		SCOPED_TRACE(program);
		WriteFile(folder / "plot.qvdist", ReadFile(kMorley));
		WriteFile(folder / "plot.qvregr", ReadFile(kAnscombe));
		const std::string document =
		    folder / (program == kFitchart ? "plot.qvregr" : "plot.qvdist");
		ChildPrograms programs;
		pid_t exporter =
		    programs.Start({program, "--export", folder / "busy.png", document},
		                   {"LD_PRELOAD=" QV_FAULT_INJECTION, "QV_STOP_WRITE=busy.png"});
		ASSERT_TRUE(WaitUntil([&] { return IsStopped(exporter); }));
		std::vector<team_id> teams;
		EXPECT_EQ(be_roster->GetAppList(&teams), B_OK);
		EXPECT_EQ(std::find(teams.begin(), teams.end(), exporter), teams.end());
		app_info info;
		EXPECT_NE(be_roster->GetRunningAppInfo(exporter, &info), B_OK);
		ASSERT_EQ(kill(exporter, SIGTERM), 0);
		ASSERT_EQ(kill(exporter, SIGCONT), 0);
		EXPECT_EQ(ExitCode(exporter), 128 + SIGTERM);
		programs.Forget(exporter);
		EXPECT_FALSE(Exists(folder / "busy.png"));
	}
}

} // namespace
