// fitchart as a user meets it, and the suite's marking loop: the real
// programs under a private X server, data sent through the roster, the
// statistics read back from a real printout, a Shift-drag in fitchart that
// starts the real markdesk, whose marks both plotters apply by record key.
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVDataRec.h"
#include "graph/SetPalette.h"
#include "plotwindow/PlotDataSets.h"
#include "services/clickhouse/TableSet.h"
#include "tests/common/ClickHouseServers.h"
#include "tests/common/PdfPages.h"
#include "tests/common/PlotterDriving.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

// After the data model, whose records use the word Qt takes for a keyword.
#include <QImage>

namespace {

const std::string kFitchart = QV_BINARY_DIR "/fitchart/fitchart";
const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
const std::string kAnscombe = QV_SOURCE_DIR "/examples/anscombe.qvdata";
// The window title they give, as a pattern.
const char kQuartet[] = "Anscombe I\\+Anscombe II\\+Anscombe III\\+Anscombe IV";

// Every number that follows `label` at the start of a column of the laid-out
// text (the line's start, or after a gap of two spaces or more): "Std.Dev.Of
// Intercept = " is no "Intercept = ".
std::vector<double> Figures(const std::string& text, const std::string& label)
{
	std::vector<double> figures;
	std::regex pattern("(^|\\s\\s)" + std::regex_replace(label, std::regex("[.*+?/()]"), "\\$&") +
	                   "([-0-9.E+]+)");
	for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
		figures.push_back(std::stod((*it)[2]));
	return figures;
}

class FitchartE2ETest : public ::testing::Test, protected PlotterSurroundings
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
		programs.Start({kFitchart});
		ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFitchartSignature); }));
	}

	std::string Report(const std::string& document)
	{
		return Capture({QV_BINARY_DIR "/tools/qvstats/qvstats", document});
	}

	std::vector<std::string> Print(const std::string& window)
	{
		return ::Print(window, home.Path(), "Regr Plot");
	}
};

// The four sets of the quartet share their line: the printout's tables show
// slope 0.500, intercept 3.00, r 0.816 and p 0.0022 for each.
TEST_F(FitchartE2ETest, AnscombesQuartetPrintsItsFourLines)
{
	std::string window = SendAndWait("Plot.2D", {kAnscombe}, kQuartet);
	ASSERT_FALSE(window.empty());
	std::vector<std::string> pages = Print(window);
	ASSERT_EQ(pages.size(), 2u) << "no printout";

	EXPECT_NE(pages[0].find("File: Anscombe I + Anscombe II + Anscombe III + Anscombe IV"
	                        " - Printed: "),
	          std::string::npos);
	const std::string& tables = pages[1];
	struct Expected
	{
		const char* label;
		double value, tolerance;
	};
	for (Expected e :
	     {Expected{"Slope Of Y/X = ", 0.500, 1e-3}, Expected{"Intercept = ", 3.00, 5e-3},
	      Expected{"r-Value = ", 0.816, 1e-3}, Expected{"p-Value = ", 0.0022, 5e-5}}) {
		std::vector<double> figures = Figures(tables, e.label);
		ASSERT_EQ(figures.size(), 4u) << e.label << "\n" << tables;
		for (double figure : figures)
			EXPECT_NEAR(figure, e.value, e.tolerance) << e.label;
	}
}

// The same data in both plotters; a Shift-drag in fitchart sends the records
// under it to markdesk, whose Suppress both plotters apply to the same
// records by key; each one's Unsuppress restores its own figures.
TEST_F(FitchartE2ETest, MarksFromAFitchartDragReachBothPlotters)
{
	programs.Start({kFreqchart});
	ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFreqchartSignature); }));
	std::string distribution = SendAndWait("Plot.Dist", {kAnscombe}, "Anscombe I:x1/y1");
	ASSERT_FALSE(distribution.empty());
	// Out of fitchart's way.
	Capture({"xdotool", "windowmove", "--sync", distribution, "700", "450"});
	std::string regression = SendAndWait("Plot.2D", {kAnscombe}, kQuartet);
	ASSERT_FALSE(regression.empty());

	// Over the upper middle of the plot, where several points of each set lie.
	Geometry g = WindowGeometry(regression);
	ShiftDrag(g.x + 150, g.y + 40, g.x + 300, g.y + 150);
	pid_t marker = SuppressInMarkdesk();
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);

	BMessage fitDocument, distDocument;
	ASSERT_TRUE(SaveAs(regression, files / "fit.qvregr", &fitDocument));
	ASSERT_TRUE(SaveAs(distribution, files / "dist.qvdist", &distDocument));
	auto fitSets = SetsOf(fitDocument);
	auto distSets = SetsOf(distDocument);
	ASSERT_EQ(fitSets.size(), 4u);
	ASSERT_EQ(distSets.size(), 4u);
	std::set<int64> suppressed = KeysWithStatus(*fitSets[0], eDataSuppressed);
	EXPECT_FALSE(suppressed.empty());
	EXPECT_LT(suppressed.size(), 11u);
	for (size_t i = 0; i < 4; i++)
		EXPECT_EQ(KeysWithStatus(*distSets[i], eDataSuppressed),
		          KeysWithStatus(*fitSets[i], eDataSuppressed))
		    << "set " << i;
	// Fewer points in fitchart's first box, and another slope; fewer samples
	// in freqchart's.
	std::string fitReport = Report(files / "fit.qvregr");
	std::smatch match;
	ASSERT_TRUE(std::regex_search(fitReport, match,
	                              std::regex(R"("n": (\d+),[\s\S]*?"slope": ([-0-9.e]+))")));
	EXPECT_EQ(std::stoul(match[1]), 11 - suppressed.size());
	EXPECT_GT(std::abs(std::stod(match[2]) - 0.5), 1e-3);
	EXPECT_NE(
	    Report(files / "dist.qvdist").find("\"points\": " + std::to_string(11 - suppressed.size())),
	    std::string::npos);

	// Data ▸ Unselect ▸ Unsuppress in fitchart brings its records back;
	// freqchart keeps its marks until it is told the same.
	OpenMenu(regression, 53, {"Down", "Down", "Right", "Down", "Return"});
	ASSERT_TRUE(SaveAs(regression, files / "restored.qvregr", &fitDocument));
	for (const auto& set : SetsOf(fitDocument))
		EXPECT_TRUE(KeysWithStatus(*set, eDataSuppressed).empty());
	EXPECT_NE(Report(files / "restored.qvregr").find("\"slope\": 0.5000909"), std::string::npos);
	OpenMenu(distribution, 53, {"Down", "Down", "Right", "Down", "Return"});
	ASSERT_TRUE(SaveAs(distribution, files / "restored.qvdist", &distDocument));
	for (const auto& set : SetsOf(distDocument))
		EXPECT_TRUE(KeysWithStatus(*set, eDataSuppressed).empty());
}

// The printed box's count of rows used and of rows drawn, -1 each without one.
std::pair<int64, int64> PrintedCounts(const std::vector<std::string>& pages)
{
	std::smatch match;
	if (pages.size() != 2 ||
	    !std::regex_search(
	        pages[1], match,
	        std::regex(R"(([0-9,]+) Total Data Points Used In Calculations \(([0-9,]+) drawn\))")))
		return {-1, -1};
	auto number = [](std::string text) {
		std::erase(text, ',');
		return std::stoll(text);
	};
	return {number(match[1]), number(match[2])};
}

// A table on a server shown by fitchart as a table set and the same rows sent
// to freqchart as a set in memory, keyed by the table's key column. A
// Shift-drag in fitchart starts markdesk, whose Suppress fitchart applies as a
// range over the whole table, freqchart to its own table set of it as the
// same range and to its set in memory by the records' keys: all leave out
// the same rows. Unsuppress gives fitchart its figures back.
TEST_F(FitchartE2ETest, ARangeMarkedOnATableSetReachesBothPlotters)
{
	ASSERT_SERVERS_STARTED();
	ClickHouseServers& servers = ClickHouseServers::Get();
	servers.Run("CREATE TABLE dragged (id UInt32, x Float64, y Float64) ENGINE = MergeTree "
	            "ORDER BY id");
	servers.Run("INSERT INTO dragged SELECT toUInt32(number + 1), (number + 1) % 20, "
	            "2 * ((number + 1) % 20) + (((number + 1) * 7) % 11) / 2 FROM system.numbers "
	            "LIMIT 300");
	std::string csv = "id,x,y\n";
	for (int id = 1; id <= 300; id++)
		csv += std::to_string(id) + "," + std::to_string(id % 20) + "," +
		       std::to_string(2 * (id % 20) + double((id * 7) % 11) / 2) + "\n";
	ASSERT_TRUE(WriteFile(files / "dragged.csv", csv));

	programs.Start({kFreqchart});
	ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFreqchartSignature); }));
	std::string errors;
	ASSERT_EQ(RunProgram({QV_BINARY_DIR "/tools/qvimport/qvimport", "--key", "id", "--x", "x",
	                      "--name", "memory", "--send", "freqchart", files / "dragged.csv"},
	                     &errors),
	          0)
	    << errors;
	std::vector<std::string> distributions;
	ASSERT_TRUE(
	    WaitUntil([&] { return (distributions = WindowsNamed("^memory.*$")).size() == 1; }));
	Capture({"xdotool", "windowmove", "--sync", distributions[0], "700", "450"});

	STableSet set;
	set.url = servers.First().Url();
	set.table = "dragged";
	set.name = "tabled";
	set.x = "x";
	set.y = "y";
	set.key = "id";
	BMessage archive, message(kMsgDataSets);
	ArchiveTableSet(set, &archive);
	message.AddMessage(kTableSetField, &archive);
	ASSERT_TRUE(WriteMessageFile(files / "tabled.msg", message));
	std::string regression = SendAndWait("Plot.2D", {files / "tabled.msg"}, "tabled");
	ASSERT_FALSE(regression.empty());
	// freqchart shows the table too, beside its rows in memory.
	ASSERT_FALSE(SendAndWait("Plot.Dist", {files / "tabled.msg"}, "memory.*").empty());
	std::pair<int64, int64> counts;
	ASSERT_TRUE(
	    WaitUntil([&] { return (counts = PrintedCounts(Print(regression))).first == 300; }, 30))
	    << counts.first;
	EXPECT_EQ(counts.second, 300);

	Geometry g = WindowGeometry(regression);
	ShiftDrag(g.x + 60, g.y + 60, g.x + 200, g.y + 250);
	pid_t marker = SuppressInMarkdesk();
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);

	BMessage distDocument;
	ASSERT_TRUE(SaveAs(distributions[0], files / "dist.qvdist", &distDocument));
	auto distSets = SetsOf(distDocument);
	ASSERT_EQ(distSets.size(), 1u);
	const size_t suppressed = KeysWithStatus(*distSets[0], eDataSuppressed).size();
	EXPECT_GT(suppressed, 0u);
	EXPECT_LT(suppressed, 300u);
	std::vector<STableSet> distTables = TableSetsOf(distDocument);
	ASSERT_EQ(distTables.size(), 1u);
	ASSERT_EQ(distTables[0].ranges.size(), 1u) << "freqchart's table set takes the range";
	EXPECT_EQ(distTables[0].ranges[0].status, eDataSuppressed);
	EXPECT_EQ(distTables[0].ranges[0].field, "x");
	EXPECT_EQ(distTables[0].ranges[0].yField, "y");
	ASSERT_TRUE(WaitUntil(
	    [&] {
		    return (counts = PrintedCounts(Print(regression))).first == int64(300 - suppressed);
	    },
	    30))
	    << counts.first << " rows used, " << suppressed << " suppressed in freqchart";

	// Data ▸ Unselect ▸ Unsuppress.
	OpenMenu(regression, 53, {"Down", "Down", "Right", "Down", "Return"});
	ASSERT_TRUE(
	    WaitUntil([&] { return (counts = PrintedCounts(Print(regression))).first == 300; }, 30))
	    << counts.first;
}

// A document named on the command line opens as one opened from the desktop:
// its sets come in and give the title.
TEST_F(FitchartE2ETest, ADocumentOnTheCommandLineOpens)
{
	std::string document = files / "quartet.qvregr";
	ASSERT_TRUE(WriteFile(document, ReadFile(kAnscombe)));
	programs.Start({kFitchart, document});
	EXPECT_TRUE(
	    WaitUntil([] { return WindowsNamed(std::string("^") + kQuartet + "$").size() == 1; }));
}

// One marks message reaches two fitcharts: the one whose "Allow Marking" is
// off keeps its sets as they were, the other applies it.
TEST_F(FitchartE2ETest, MarksApplyOnlyWhereMarkingIsAllowed)
{
	programs.Start({kFitchart});
	ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^Regression$").size() == 2; }));
	std::vector<std::string> windows;
	int status = -1;
	Capture({kQvsendProgram, "Plot.2D", kAnscombe}, &status);
	ASSERT_EQ(status, 0);
	ASSERT_TRUE(WaitUntil(
	    [&] { return (windows = WindowsNamed(std::string("^") + kQuartet + "$")).size() == 2; }));
	const std::string refusing = windows[0], taking = windows[1];
	Capture({"xdotool", "windowmove", "--sync", taking, "700", "450"});
	// Data ▸ Allow Marking, in the first.
	OpenMenu(refusing, 53, {"Down", "Return"});

	BMessage quartet;
	ASSERT_TRUE(ReadMessageFile(kAnscombe, &quartet));
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(quartet);
	ASSERT_FALSE(SendMarks("Plot.2D", files.Path(), *sets[0], eDataSuppressed, 0, 0, 3).empty());

	BMessage kept, marked;
	ASSERT_TRUE(SaveAs(taking, files / "taking.qvregr", &marked));
	ASSERT_TRUE(SaveAs(refusing, files / "refusing.qvregr", &kept));
	EXPECT_EQ(KeysWithStatus(*SetsOf(marked)[0], eDataSuppressed).size(), 3u);
	for (const auto& set : SetsOf(kept))
		EXPECT_TRUE(KeysWithStatus(*set, eDataSuppressed).empty());
}

// The other way round: a Shift-drag in freqchart, Mark in blue in markdesk,
// and fitchart holds those records marked blue.
TEST_F(FitchartE2ETest, MarksFromAFreqchartDragReachFitchart)
{
	std::string regression = SendAndWait("Plot.2D", {kAnscombe}, kQuartet);
	ASSERT_FALSE(regression.empty());
	Capture({"xdotool", "windowmove", "--sync", regression, "700", "450"});
	programs.Start({kFreqchart});
	ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFreqchartSignature); }));
	std::string distribution = SendAndWait("Plot.Dist", {kAnscombe}, "Anscombe I:x1/y1");
	ASSERT_FALSE(distribution.empty());
	Geometry g = WindowGeometry(distribution);
	ShiftDrag(g.x + 230, g.y + 60, g.x + 345, g.y + g.height - 80);

	std::vector<std::string> markers;
	ASSERT_TRUE(WaitUntil([&] { return (markers = WindowsNamed("^Selected Data$")).size() == 1; }));
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);
	// Mark is chosen already: the blue swatch (the palette's second row,
	// first column), then Apply.
	Geometry m = WindowGeometry(markers[0]);
	Capture({"xdotool", "mousemove", "--sync", std::to_string(m.x + 101), std::to_string(m.y + 271),
	         "click", "1"});
	Capture({"xdotool", "mousemove", "--sync", std::to_string(m.x + 127), std::to_string(m.y + 217),
	         "click", "1"});
	ASSERT_TRUE(WaitUntil([marker] { return !ProcessAlive(marker); }));

	BMessage fitDocument, distDocument;
	ASSERT_TRUE(SaveAs(regression, files / "fit.qvregr", &fitDocument));
	ASSERT_TRUE(SaveAs(distribution, files / "dist.qvdist", &distDocument));
	auto fitSets = SetsOf(fitDocument);
	auto distSets = SetsOf(distDocument);
	ASSERT_EQ(fitSets.size(), 4u);
	std::set<int64> marked = KeysWithStatus(*fitSets[0], eDataMarked);
	EXPECT_FALSE(marked.empty());
	EXPECT_EQ(marked, KeysWithStatus(*distSets[0], eDataMarked));
	for (long i = 0; i < fitSets[0]->NumRecords(); i++) {
		QVDataRec* record = fitSets[0]->DataRecord(i);
		if (record->DataStatus() != eDataMarked)
			continue;
		rgb_color color = record->MarkColor();
		EXPECT_EQ(color.blue, 255) << "record " << i;
		EXPECT_EQ(color.red, 0) << "record " << i;
		EXPECT_EQ(color.green, 0) << "record " << i << " (cyan is no blue)";
	}
}

// Swap Axes draws each set's Y against its X at once but keeps the axes as
// they were, labels and ticks; Reset Axes then fits them to the swapped
// points. The printout shows both: its plot page's text, and the field each
// box names under "X-Axis".
TEST_F(FitchartE2ETest, SwapAxesKeepsTheScalingUntilReset)
{
	std::string window = SendAndWait("Plot.2D", {kAnscombe}, kQuartet);
	ASSERT_FALSE(window.empty());
	// The plot page without its last line, the footer with the time printed,
	// and without the legend, which moves off the points (and moves the
	// spacing of the text read back around it).
	auto plotText = [](const std::string& page) {
		static const std::regex legend("[ ]{2,}Anscombe [IV]+"), spaces("[ ]+");
		std::string text =
		    std::regex_replace(page.substr(0, page.find(" - Printed: ")), legend, "");
		return std::regex_replace(text, spaces, " ");
	};
	// The field under the first box's "X-Axis".
	auto firstXField = [](const std::string& page) {
		std::istringstream lines(page.substr(page.find("X-Axis")));
		std::string caption, field;
		std::getline(lines, caption);
		lines >> field;
		return field;
	};

	std::vector<std::string> before = Print(window);
	ASSERT_EQ(before.size(), 2u) << "no printout";
	ASSERT_EQ(firstXField(before[1]), "x1") << before[1];
	// Data ▸ Swap Axes.
	OpenMenu(window, 53, {"Down", "Down", "Down", "Down", "Return"});
	std::vector<std::string> swapped = Print(window);
	ASSERT_EQ(swapped.size(), 2u) << "no printout";
	EXPECT_EQ(firstXField(swapped[1]), "y1") << swapped[1];
	EXPECT_EQ(plotText(swapped[0]), plotText(before[0]));
	// Data ▸ Reset Axes.
	OpenMenu(window, 53, {"Down", "Down", "Down", "Return"});
	std::vector<std::string> reset = Print(window);
	ASSERT_EQ(reset.size(), 2u) << "no printout";
	EXPECT_EQ(firstXField(reset[1]), "y1");
	EXPECT_NE(plotText(reset[0]), plotText(before[0]));
}

} // namespace

// The quartet as the window shows it: each set in its own palette colour,
// and a legend (a grey-edged box) with a row per set in the colour of its
// set, off the points: the box holds no colour of a set outside its sample
// column.
TEST_F(FitchartE2ETest, TheQuartetsSetsLookDifferentAndALegendNamesThem)
{
	std::string window = SendAndWait("Plot.2D", {kAnscombe}, kQuartet);
	ASSERT_FALSE(window.empty());
	const std::string path = home / "shown.png";
	QImage shot;
	ASSERT_TRUE(WaitUntil([&] {
		Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", path, window});
		shot = QImage(QString::fromStdString(path));
		return !shot.isNull();
	}));
	shot = shot.convertToFormat(QImage::Format_RGB32);
	auto count = [](const QImage& image, QRgb color) {
		int n = 0;
		for (int y = 0; y < image.height(); y++)
			for (int x = 0; x < image.width(); x++)
				n += image.pixel(x, y) == color ? 1 : 0;
		return n;
	};
	auto pixel = [](long set) {
		const rgb_color c = SetPalette::Color(set);
		return qRgb(c.red, c.green, c.blue);
	};
	// The legend's top edge: the first run of its grey 30 pixels long on the
	// plot, well left of the panel (text has grey pixels too, never so many
	// in a row); its left edge goes down from the run's start.
	const QRgb edge = qRgb(128, 128, 128);
	int left = 0, top = -1, right = -1, bottom = -1;
	for (int y = 20; y < shot.height() && top < 0; y++) {
		for (int x = 0, run = 0; x < shot.width() * 2 / 5; x++) {
			run = shot.pixel(x, y) == edge ? run + 1 : 0;
			if (run == 30) {
				top = y;
				left = x - 29;
			}
			if (top >= 0 && run > 0)
				right = x;
			if (top >= 0 && run == 0)
				break;
		}
	}
	ASSERT_GE(top, 0) << "no legend";
	for (bottom = top; bottom + 1 < shot.height() && shot.pixel(left, bottom + 1) == edge;)
		bottom++;
	ASSERT_GT(right, left) << "no legend";
	ASSERT_GT(bottom - top, 4 * 11) << "a row for each of four sets";
	const QImage legend = shot.copy(left, top, right - left + 1, bottom - top + 1);
	const QImage plot = shot.copy(0, 20, shot.width() * 2 / 5, shot.height() - 20);
	const int row = (legend.height() - 8) / 4;
	for (long set = 0; set < 4; set++) {
		SCOPED_TRACE("set " + std::to_string(set));
		EXPECT_GT(count(plot, pixel(set)), 40);
		EXPECT_GT(count(legend.copy(0, 4 + int(set) * row, 28, row), pixel(set)), 3);
		EXPECT_EQ(count(legend.copy(28, 0, legend.width() - 28, legend.height()), pixel(set)), 0);
	}
}

// Three imports into one fitchart: a table and its database copy, both keyed
// by their "id" column, and the table again without a key. The marks sent for
// three records of the table's own document reach both keyed imports, whose
// keys are the same, and miss the one with keys of its own.
TEST_F(FitchartE2ETest, ImportsKeyedByAColumnShareTheirMarks)
{
	const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";
	const std::string table = files / "runs.csv";
	ASSERT_TRUE(WriteFile(table, "id,speed,load\n"
	                             "101,850,1.5\n102,740,2.5\n103,900,2\n"
	                             "104,1070,3.5\n105,930,3\n106,850,4.5\n"));
	const std::string database = files / "runs.db";
	int status = -1;
	Capture({"sqlite3", database,
	         "CREATE TABLE runs (id INTEGER, speed REAL, load REAL);"
	         "INSERT INTO runs VALUES (101, 850, 1.5), (102, 740, 2.5), (103, 900, 2),"
	         " (104, 1070, 3.5), (105, 930, 3), (106, 850, 4.5);"},
	        &status);
	ASSERT_EQ(status, 0) << "sqlite3 did not make the database";
	const std::string document = files / "runs.qvregr";
	for (const std::vector<std::string>& import : std::vector<std::vector<std::string>>{
	         {kQvimport, "--key", "id", "--out", document, table},
	         {kQvimport, "--key", "id", "--name", "Table", "--send", "fitchart", table},
	         {kQvimport, "--key", "id", "--name", "Database", "--send", "fitchart", "--sqlite",
	          database, "--query", "SELECT * FROM runs"},
	         {kQvimport, "--name", "Unkeyed", "--send", "fitchart", table}}) {
		std::string errors;
		ASSERT_EQ(RunProgram(import, &errors), 0) << errors;
	}
	std::vector<std::string> windows;
	ASSERT_TRUE(WaitUntil([&] { return (windows = WindowsNamed("^Unkeyed$")).size() == 1; }));
	BMessage written;
	ASSERT_TRUE(ReadMessageFile(document, &written));
	std::vector<std::unique_ptr<QVData>> imported = SetsOf(written);
	ASSERT_EQ(imported.size(), 1u);
	const std::set<int64> sent =
	    SendMarks("Plot.2D", files.Path(), *imported[0], eDataMarked, int32(0xE000E000), 1, 3);
	ASSERT_EQ(sent.size(), 3u);

	BMessage saved;
	ASSERT_TRUE(SaveAs(windows[0], files / "marked.qvregr", &saved));
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(saved);
	ASSERT_EQ(sets.size(), 3u);
	EXPECT_EQ(KeysWithStatus(*sets[0], eDataMarked), sent);
	EXPECT_EQ(KeysWithStatus(*sets[1], eDataMarked), sent);
	EXPECT_TRUE(KeysWithStatus(*sets[2], eDataMarked).empty());
	for (long i = 0; i < sets[0]->NumRecords(); i++) {
		EXPECT_EQ(sets[0]->DataRecord(i)->Key(), sets[1]->DataRecord(i)->Key()) << i;
		EXPECT_NE(sets[0]->DataRecord(i)->Key(), sets[2]->DataRecord(i)->Key()) << i;
	}
}

// A drag over the quartet's upper middle sends markdesk records of several
// sets: its rows name their sets in grey before the records' names in red,
// and with more rows than it shows it has a scroll bar on the right.
TEST_F(FitchartE2ETest, MarkdeskNamesEachRowsSetAndScrollsItsRows)
{
	std::string regression = SendAndWait("Plot.2D", {kAnscombe}, kQuartet);
	ASSERT_FALSE(regression.empty());
	Geometry g = WindowGeometry(regression);
	ShiftDrag(g.x + 60, g.y + 40, g.x + 330, g.y + 300);
	std::vector<std::string> markers;
	ASSERT_TRUE(WaitUntil([&] { return (markers = WindowsNamed("^Selected Data$")).size() == 1; }));
	programs.Adopt(BRoster().TeamFor(kMarkerSignature));
	const std::string path = files / "markdesk.png";
	QImage shot;
	ASSERT_TRUE(WaitUntil([&] {
		Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", path, markers[0]});
		shot = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
		return !shot.isNull();
	}));
	// The red of the record names, and the grey of the set names left of it,
	// in the rows below the heading (twelve rows of about 13 pixels).
	const int rowsBottom = std::min(shot.height(), 180);
	int redLeft = shot.width(), grey = 0;
	for (int y = 25; y < rowsBottom; y++)
		for (int x = 0; x < shot.width(); x++) {
			const QRgb pixel = shot.pixel(x, y);
			if (qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80)
				redLeft = std::min(redLeft, x);
		}
	ASSERT_LT(redLeft, shot.width()) << "no record names";
	for (int y = 25; y < rowsBottom; y++)
		for (int x = 0; x < redLeft - 2; x++) {
			const QRgb pixel = shot.pixel(x, y);
			grey +=
			    qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qGray(pixel) < 160
			        ? 1
			        : 0;
		}
	EXPECT_GT(grey, 100) << "no set names";
	// Past twelve rows the window is wider than the list by a scroll bar.
	const Geometry m = WindowGeometry(markers[0]);
	EXPECT_GT(m.width, 170 + 10);
	Type(markers[0], {"Escape"});
}

// A document saved in one fitchart is offered by another's File ▸ Open Recent
// (the last item, its submenu's first entry), which opens it; Data ▸ Remove
// Set's first entry then takes the first set away: the saved document holds
// the other three, and the plot no longer shows the first set's colour.
TEST_F(FitchartE2ETest, OpenRecentOpensTheDocumentSavedLastAndRemoveSetTakesASet)
{
	std::string first = SendAndWait("Plot.2D", {kAnscombe}, kQuartet);
	ASSERT_FALSE(first.empty());
	BMessage saved;
	ASSERT_TRUE(SaveAs(first, files / "quartet.qvregr", &saved));
	// The list is written once the document is: a fitchart started before
	// then would not know it.
	const char* data = getenv("XDG_DATA_HOME");
	ASSERT_NE(data, nullptr);
	ASSERT_TRUE(WaitUntil([&] {
		return ReadFile(std::string(data) + "/recently-used.xbel").find("quartet.qvregr") !=
		       std::string::npos;
	}));

	programs.Start({kFitchart});
	std::vector<std::string> windows;
	ASSERT_TRUE(WaitUntil([&] { return (windows = WindowsNamed("^Regression$")).size() == 1; }));
	const std::string second = windows[0];
	Capture({"xdotool", "windowmove", "--sync", second, "450", "300"});
	OpenMenu(second, 18, {"Up", "Right", "Return"});
	BMessage opened;
	ASSERT_TRUE(SaveAs(second, files / "opened.qvregr", &opened));
	EXPECT_EQ(SetsOf(opened).size(), 4u);

	auto blue = [&] {
		const std::string path = files / "shot.png";
		unlink(path.c_str());
		Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", path, second});
		QImage shot = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
		const rgb_color c = SetPalette::Color(0);
		int n = 0;
		for (int y = 20; y < shot.height(); y++)
			for (int x = 0; x < shot.width() * 2 / 5; x++)
				n += shot.pixel(x, y) == qRgb(c.red, c.green, c.blue) ? 1 : 0;
		return n;
	};
	EXPECT_GT(blue(), 20);
	// Data ▸ Remove Set, above Show Records at the end of the menu.
	OpenMenu(second, 53, {"Up", "Up", "Right", "Return"});
	BMessage removed;
	ASSERT_TRUE(SaveAs(second, files / "removed.qvregr", &removed));
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(removed);
	ASSERT_EQ(sets.size(), 3u);
	EXPECT_STREQ(sets[0]->SetName(), "Anscombe II");
	EXPECT_TRUE(WaitUntil([&] { return blue() == 0; }));
}
