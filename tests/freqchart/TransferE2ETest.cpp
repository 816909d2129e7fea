// freqchart given data from the desktop as a user gives it: files dragged
// from another program and dropped on the plot through the display's own
// drag and drop, and tables pasted from the clipboard. What the window took
// is read from its title, its alerts, its stderr and the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "datamodel/DataModel.h"
#include "tests/common/DataFileBytes.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PlotterDriving.h"

// After the records, whose "slots" Qt would otherwise replace.
#include <QImage>
#include <QString>

namespace {

const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
const std::string kDesk = QV_BINARY_DIR "/tests/common/qvdesk";
constexpr int kMenuBarBottom = 20;

class TransferE2ETest : public ::testing::Test, protected PlotterSurroundings
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
		said = files / "said.txt";
		freqchart = Spawn({"sh", "-c", "exec \"$0\" 2>&1", kFreqchart}, {}, "", said);
		programs.Adopt(freqchart);
		ASSERT_TRUE(
		    WaitUntil([&] { return (window = WindowsNamed("^Distribution$")).size() == 1; }));
	}

	// Drags `paths` from qvdesk's window to the middle of the plot and lets
	// go; whether the plotter took the drop.
	bool DropOnPlot(std::vector<std::string> paths)
	{
		paths.insert(paths.begin(), {kDesk, "drag"});
		const std::string answer = files / "drag.txt";
		pid_t drag = Spawn(paths, {}, "", answer);
		programs.Adopt(drag);
		std::vector<std::string> source;
		if (!WaitUntil([&] { return (source = WindowsNamed("^qvdesk$")).size() == 1; }))
			return false;
		Geometry from = WindowGeometry(source[0]);
		Geometry to = WindowGeometry(window[0]);
		MoveMouse(from.x + from.width / 2, from.y + from.height / 2);
		Capture({"xdotool", "mousedown", "1"});
		// In steps, as a hand moves: the drag follows the pointer's motion.
		const int x = to.x + to.width / 3, y = to.y + to.height / 2;
		for (int step = 1; step <= 8; step++) {
			MoveMouse(from.x + (x - from.x) * step / 8, from.y + (y - from.y) * step / 8);
			usleep(30000);
		}
		Capture({"xdotool", "mouseup", "1"});
		ExitCode(drag, 10);
		programs.Forget(drag);
		return ReadFile(answer) == "dropped\n";
	}

	// The alert titled `title` once it shows, answered with Return.
	bool AnswerAlert(const std::string& title)
	{
		std::vector<std::string> alert;
		if (!WaitUntil([&] { return !(alert = WindowsNamed("^" + title + "$")).empty(); }))
			return false;
		Capture({"xdotool", "windowfocus", "--sync", alert[0], "key", "Return"});
		return WaitUntil([&] { return WindowsNamed("^" + title + "$").empty(); });
	}

	// How many pixels of the window's plot (left of the panel, below the
	// menu bar) have the colour.
	int PixelsOf(rgb_color color)
	{
		const std::string path = files / "shown.png";
		unlink(path.c_str());
		Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", path, window[0]});
		QImage shot(QString::fromStdString(path));
		int count = 0;
		for (int y = kMenuBarBottom; y < shot.height(); y++)
			for (int x = 0; x < shot.width() / 2; x++) {
				QRgb pixel = shot.pixel(x, y);
				count += qRed(pixel) == color.red && qGreen(pixel) == color.green &&
				         qBlue(pixel) == color.blue;
			}
		return count;
	}

	std::string said;
	pid_t freqchart = -1;
	std::vector<std::string> window;
};

// The first set's colour, and the bars' fill: that colour blended half and
// half with the white behind.
constexpr rgb_color kBlue = {0, 114, 178, 255};
constexpr rgb_color kBlueFill = {127, 184, 216, 255};

// A CSV dragged onto the plot is read with the importer's detection: the
// semicolons and decimal commas it guessed are said in an alert and on
// stderr, and the set is drawn in the first set's colour.
TEST_F(TransferE2ETest, ATableDroppedOnThePlotIsAddedWithANoteOnWhatWasGuessed)
{
	const std::string table = files / "rain.csv";
	std::string text = "mm;day\n";
	for (int i = 0; i < 40; i++)
		text +=
		    std::to_string(i % 7) + "," + std::to_string(i % 3) + ";" + std::to_string(i) + "\n";
	ASSERT_TRUE(WriteFile(table, text));
	ASSERT_EQ(PixelsOf(kBlueFill), 0);
	ASSERT_TRUE(DropOnPlot({table}));
	ASSERT_TRUE(AnswerAlert("TableRead")) << ReadFile(said);
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^rain:mm/day$").size() == 1; }));
	EXPECT_NE(ReadFile(said).find("freqchart: " + table +
	                              ": read as separated by ';' and with decimal commas\n"),
	          std::string::npos)
	    << ReadFile(said);
	EXPECT_TRUE(WaitUntil([&] { return PixelsOf(kBlueFill) > 5000 && PixelsOf(kBlue) > 0; }))
	    << "no bars in the set's colour";
}

// A version-2 data file and a plot document dropped together both open, as
// from the desktop, without a note.
TEST_F(TransferE2ETest, ADataFileAndADocumentDroppedTogetherBothOpen)
{
	SDataFileSet set{"Geyser", -1, -1, -1, {{"eruptions"}, {"waiting"}}, {}};
	for (int i = 0; i < 30; i++)
		set.records.push_back(
		    {100 + i, "", 0, {255, 0, 0, 0}, {FloatSlot(float(i % 9)), FloatSlot(1)}});
	ASSERT_TRUE(WriteFile(files / "geyser.qvd2", DataFileBytes({set})));
	ASSERT_TRUE(
	    WriteFile(files / "runs.qvdist", ReadFile(QV_SOURCE_DIR "/examples/morley.qvdata")));
	ASSERT_TRUE(DropOnPlot({files / "geyser.qvd2", files / "runs.qvdist"}));
	// The title is the window's first set's.
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^Geyser:eruptions/waiting$").size() == 1; }));
	BMessage document = [&] {
		BMessage saved;
		EXPECT_TRUE(SaveAs(window[0], files / "both.qvdist", &saved));
		return saved;
	}();
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(document);
	ASSERT_EQ(sets.size(), 2u);
	EXPECT_STREQ(sets[0]->SetName(), "Geyser");
	EXPECT_EQ(sets[1]->NumRecords(), 100);
	EXPECT_TRUE(WindowsNamed("^TableRead$").empty());
}

// Ctrl+C in the window puts the plot on the desktop's clipboard, where
// another program finds it as a PNG of the plot, with its bars, and as an SVG.
TEST_F(TransferE2ETest, CtrlCCopiesThePlotForOtherPrograms)
{
	ASSERT_FALSE(
	    ::SendAndWait("Plot.Dist", {QV_SOURCE_DIR "/examples/morley.qvdata"}, "Morley 1879:Speed/")
	        .empty());
	Capture({"xdotool", "windowfocus", "--sync", window[0], "key", "ctrl+c"});
	std::string formats;
	EXPECT_TRUE(WaitUntil([&] {
		formats = Capture({kDesk, "formats"});
		return formats.find("image/svg+xml\n") != std::string::npos;
	})) << formats;
	EXPECT_NE(formats.find("image/png\n"), std::string::npos) << formats;
	const std::string png = files / "copied.png", svg = files / "copied.svg";
	ASSERT_EQ(RunProgram({kDesk, "get", "image/png", png}), 0);
	ASSERT_EQ(RunProgram({kDesk, "get", "image/svg+xml", svg}), 0);
	EXPECT_NE(ReadFile(svg).find("<svg"), std::string::npos);
	QImage image(QString::fromStdString(png));
	ASSERT_FALSE(image.isNull());
	Geometry g = WindowGeometry(window[0]);
	EXPECT_LT(image.width(), g.width);
	EXPECT_GT(image.width(), g.width / 3);
	int fill = 0;
	for (int y = 0; y < image.height(); y++)
		for (int x = 0; x < image.width(); x++)
			fill +=
			    image.pixelColor(x, y) == QColor(kBlueFill.red, kBlueFill.green, kBlueFill.blue);
	EXPECT_GT(fill, 1000) << "no bars in the copied picture";
}

// A table another program put on the clipboard is pasted with Ctrl+V as the
// set "Pasted", drawn at once.
TEST_F(TransferE2ETest, CtrlVPastesATableFromTheClipboard)
{
	std::string table = "speed\tdistance\n";
	for (int i = 0; i < 50; i++)
		table += std::to_string(4 + i % 20) + "\t" + std::to_string(2 + i) + "\n";
	const std::string in = files / "cars.tsv", ready = files / "ready.txt";
	ASSERT_TRUE(WriteFile(in, table));
	programs.Start({"sh", "-c", "exec \"$0\" put text/plain \"$1\" > \"$2\"", kDesk, in, ready});
	ASSERT_TRUE(WaitUntil([&] { return ReadFile(ready) == "ready\n"; }));
	Capture({"xdotool", "windowfocus", "--sync", window[0], "key", "ctrl+v"});
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^Pasted:speed/distance$").size() == 1; }));
	EXPECT_TRUE(WaitUntil([&] { return PixelsOf(kBlueFill) > 5000; })) << "no bars";
	EXPECT_TRUE(WindowsNamed("^TableRead$").empty());
}

// In markdesk, Ctrl+C puts the listed records on the clipboard as
// tab-separated text with a header, which pastes into a plotter (the names'
// column of text left out, as the note says).
TEST_F(TransferE2ETest, MarkdesksRecordsAreCopiedAsTabSeparatedText)
{
	BMessage selection(kMsgMarks);
	for (int i = 0; i < 3; i++) {
		BMessage item;
		item.AddString("class", "QVDataItem");
		item.AddInt64("qvkey", 500 + i);
		item.AddString("qvname", ("Run " + std::to_string(i + 1)).c_str());
		item.AddString("qvitemx", std::to_string(850 + 10 * i).c_str());
		item.AddString("qvitemy", std::to_string(3 - i).c_str());
		selection.AddMessage(kDataItemField, &item);
	}
	const std::string message = files / "selection.msg";
	ASSERT_TRUE(WriteMessageFile(message, selection));
	ASSERT_EQ(RunProgram({kQvsendProgram, "--launch", kMarkerLaunchSignature, message}), 0);
	std::vector<std::string> marker;
	ASSERT_TRUE(WaitUntil([&] { return (marker = WindowsNamed("^Selected Data$")).size() == 1; }));
	Capture({"xdotool", "windowfocus", "--sync", marker[0], "key", "ctrl+c"});
	const std::string out = files / "records.tsv";
	EXPECT_TRUE(WaitUntil([&] {
		return RunProgram({kDesk, "get", "text/plain", out}) == 0 &&
		       ReadFile(out).starts_with("Record\t");
	}));
	EXPECT_EQ(ReadFile(out),
	          "Record\tX\tY\tKey\nRun 1\t850\t3\t500\nRun 2\t860\t2\t501\nRun 3\t870\t1\t502\n");
	// While markdesk holds the clipboard: a program's clipboard goes with it.
	Capture({"xdotool", "windowfocus", "--sync", window[0], "key", "ctrl+v"});
	EXPECT_TRUE(AnswerAlert("TableRead"));
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^Pasted:X/Y$").size() == 1; }));
}

// Data ▸ Show Records lists Michelson's runs; sorted by a click on the
// speed's title, the first five rows chosen from the keyboard and sent, they
// are markdesk's selection: suppressed there, exactly the five slowest runs
// are suppressed, and the table shows it at once.
TEST_F(TransferE2ETest, RowsChosenInTheRecordTableAreMarkedThroughMarkdesk)
{
	ASSERT_FALSE(
	    ::SendAndWait("Plot.Dist", {QV_SOURCE_DIR "/examples/morley.qvdata"}, "Morley 1879:Speed/")
	        .empty());
	// The last item of the Data menu.
	OpenMenu(window[0], 53, {"Up", "Return"});
	std::vector<std::string> table;
	ASSERT_TRUE(WaitUntil([&] { return (table = WindowsNamed("^Records$")).size() == 1; }));
	Geometry g = WindowGeometry(table[0]);
	// The columns start 100 pixels wide: Set, Record, Speed.
	MoveMouse(g.x + 5 + 250, g.y + 5 + 10);
	Capture({"xdotool", "click", "1"});
	MoveMouse(g.x + 5 + 150, g.y + 5 + 80);
	Capture({"xdotool", "click", "1"});
	const std::string before = files / "table.png";
	Type(table[0], {"ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "shift+Down"});
	Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", before, table[0]});
	// The button below the table, at its left.
	MoveMouse(g.x + 40, g.y + g.height - 15);
	Capture({"xdotool", "click", "1"});
	pid_t marker = SuppressInMarkdesk();
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);

	BMessage document;
	ASSERT_TRUE(SaveAs(window[0], files / "marked.qvdist", &document));
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(document);
	ASSERT_EQ(sets.size(), 1u);
	std::vector<float> suppressed, kept;
	for (long i = 0; i < sets[0]->NumRecords(); i++) {
		float value = 0;
		sets[0]->DataRecord(i)->Value(0, value);
		(sets[0]->DataRecord(i)->DataStatus() == eDataSuppressed ? suppressed : kept)
		    .push_back(value);
	}
	ASSERT_EQ(suppressed.size(), 5u);
	EXPECT_LE(*std::max_element(suppressed.begin(), suppressed.end()),
	          *std::min_element(kept.begin(), kept.end()));
	// The table shows the new statuses and colours.
	const std::string after = files / "table-after.png";
	EXPECT_TRUE(WaitUntil([&] {
		Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", after, table[0]});
		return QImage(QString::fromStdString(after)) != QImage(QString::fromStdString(before));
	}));
}

} // namespace
