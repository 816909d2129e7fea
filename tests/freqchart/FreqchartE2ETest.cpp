// freqchart as a user meets it: the real program under a private X server,
// given data through the roster, its menus and file dialog driven with the
// mouse and keyboard, a Shift-drag that starts the real markdesk, and the
// marks markdesk sends back. What the window holds is read back through its
// own Save As, as the documents it writes, from its printout, and from the
// screen.
#include <csignal>
#include <functional>
#include <set>
#include <unistd.h>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "platform/app/BRoster.h"
#include "platform/storage/SetsByReference.h"
#include "platform/support/BMessage.h"
#include "services/AppServices.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PdfPages.h"
#include "tests/common/PlotterDriving.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"
#include "tests/common/XWindows.h"

#include <QImage>
#include <QString>

namespace {

const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
const std::string kExamples = QV_SOURCE_DIR "/examples/";

class FreqchartE2ETest : public ::testing::Test, protected PlotterSurroundings
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
		freqchart = programs.Start({kFreqchart});
		ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFreqchartSignature); }));
	}

	std::string SendAndWait(std::vector<std::string> paths, const std::string& title)
	{
		return ::SendAndWait("Plot.Dist", std::move(paths), title);
	}
	BMessage SaveAs(const std::string& window, const std::string& path)
	{
		BMessage document;
		EXPECT_TRUE(::SaveAs(window, path, &document));
		return document;
	}
	// Saves the window's one set until the records it holds suppressed are
	// `keys` (the marks are handled after markdesk quits); the keys last saved.
	std::set<int64> SuppressedOnceSaved(const std::string& window, const std::string& path,
	                                    const std::set<int64>& keys)
	{
		std::set<int64> suppressed;
		EXPECT_TRUE(WaitUntil([&] {
			std::vector<std::unique_ptr<QVData>> sets = SetsOf(SaveAs(window, path));
			return sets.size() == 1 &&
			       (suppressed = KeysWithStatus(*sets[0], eDataSuppressed)) == keys;
		}));
		return suppressed;
	}
	std::vector<std::string> Print(const std::string& window, bool* pageSetup = nullptr,
	                               ECommandBy by = kByMenu)
	{
		return ::Print(window, home.Path(), "Dist Plot", pageSetup, by);
	}

	// The plot as the window shows it now: the window grabbed from the screen
	// with qvshot, cut to its left half below the menu bar (the panel is on
	// the right, the odometer on the bar). Grabbed until two grabs agree, so
	// that a window still drawing after a dialog closed over it is not taken.
	QImage ShownPlot(const std::string& window)
	{
		auto grab = [&] {
			const std::string path = files / "shown.png";
			unlink(path.c_str());
			Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", path, window});
			QImage shot(QString::fromStdString(path));
			return shot.isNull() ? shot
			                     : shot.copy(0, kMenuBarBottom, shot.width() / 2,
			                                 shot.height() - kMenuBarBottom);
		};
		QImage last = grab(), shown;
		WaitUntil([&] {
			shown = grab();
			std::swap(shown, last);
			return !last.isNull() && shown == last;
		});
		return last;
	}
	static constexpr int kMenuBarBottom = 20;

	pid_t freqchart = 0;
};

// One 'QVda' holding Michelson's runs and Old Faithful's eruptions: the title
// comes from the first set, the printout's statistics page shows a box for
// each with its own figures, and a saved document keeps both sets.
TEST_F(FreqchartE2ETest, OneMessageOfTwoSetsShowsABoxForEach)
{
	BMessage two(kMsgDataSets);
	for (const char* name : {"morley.qvdata", "faithful.qvdata"}) {
		BMessage sets, archive;
		ASSERT_TRUE(ReadMessageFile(kExamples + name, &sets)) << name;
		ASSERT_EQ(sets.FindMessage(kDataSetField, &archive), B_OK) << name;
		two.AddMessage(kDataSetField, &archive);
	}
	ASSERT_TRUE(WriteMessageFile(files / "two.msg", two));
	std::string window = SendAndWait({files / "two.msg"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());

	std::vector<std::string> pages = Print(window);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_NE(pages[0].find("File: Morley 1879 + Old Faithful - Printed: "), std::string::npos)
	    << pages[0];
	// Each box's text, from its heading to the next box's or the footer. The
	// groups are one width for both sets, found from both (50): Michelson's
	// mode is 825, not the 870 of its own groups, and every eruption falls in
	// (0, 50], whose part the eruptions span, 1.6 to 5.1, is centred on 3.35.
	const std::string& figures = pages[1];
	const size_t first = figures.find("Distribution Data For Morley 1879");
	const size_t second = figures.find("Distribution Data For Old Faithful");
	ASSERT_NE(first, std::string::npos) << figures;
	ASSERT_NE(second, std::string::npos) << figures;
	ASSERT_LT(first, second) << figures;
	const std::string boxes[] = {figures.substr(first, second - first), figures.substr(second)};
	const std::vector<const char*> expected[] = {
	    {"Samples: 100", "Mean: 852.4", "SD: 79.01", "Range: 620/1070", "Median Value: 850",
	     "Mode Value(Gp): 825"},
	    {"Samples: 272", "Mean: 3.488", "SD: 1.141", "Range: 1.6/5.1", "Median Value: 4",
	     "Mode Value(Gp): 3.35"}};
	for (size_t box = 0; box < 2; box++)
		for (const char* text : expected[box])
			EXPECT_NE(boxes[box].find(text), std::string::npos)
			    << "box " << box << ": " << text << "\n"
			    << boxes[box];

	BMessage document = SaveAs(window, files / "two.qvdist");
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(document);
	ASSERT_EQ(sets.size(), 2u);
	EXPECT_STREQ(sets[0]->SetName(), "Morley 1879");
	EXPECT_EQ(sets[0]->NumRecords(), 100);
	EXPECT_EQ(sets[1]->NumRecords(), 272);
	// The file is typed as freqchart's document and reports the panel's figures.
	std::string report = Capture({QV_BINARY_DIR "/tools/qvstats/qvstats", files / "two.qvdist"});
	EXPECT_NE(report.find("\"points\": 100"), std::string::npos) << report;
	EXPECT_NE(report.find("\"points\": 272"), std::string::npos) << report;
}

// A document named on the command line opens as one opened from the desktop:
// its sets come in and give the title.
TEST_F(FreqchartE2ETest, ADocumentOnTheCommandLineOpens)
{
	std::string document = files / "runs.qvdist";
	ASSERT_TRUE(WriteFile(document, ReadFile(kExamples + "morley.qvdata")));
	programs.Start({kFreqchart, document});
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^Morley 1879:Speed/$").size() == 1; }));
}

// A name typed into the save panel without an extension is saved as a
// freqchart document, which the desktop then knows by its name.
TEST_F(FreqchartE2ETest, ANameTypedWithoutExtensionIsSavedAsADocument)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	ASSERT_TRUE(SaveAsTyped(window, files / "cars"));
	BMessage document;
	EXPECT_TRUE(WaitUntil([&] { return ReadMessageFile(files / "cars.qvdist", &document); }));
	EXPECT_FALSE(Exists(files / "cars"));
}

// A file the plotter is given and cannot open is named in an alert, which
// waits for its button, and in a line on stderr; the window still opens.
TEST_F(FreqchartE2ETest, AFileItCannotOpenIsNamedInAnAlertAndOnStderr)
{
	std::string table = files / "iris.csv";
	ASSERT_TRUE(WriteFile(table, ReadFile(kExamples + "iris.csv")));
	const struct
	{
		std::string path;
		const char* title;
		std::string said;
	} cases[] = {
	    {table, "fAlert",
	     "its type is application/octet-stream, not a document this program opens"},
	    {files / "nosuch.qvdist", "OFile", "No such file or directory"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		std::string output = files / "said.txt";
		pid_t plotter =
		    Spawn({"sh", "-c", "exec \"$0\" \"$@\" 2>&1", kFreqchart, c.path}, {}, "", output);
		programs.Adopt(plotter);
		std::string pattern = std::string("^") + c.title + "$";
		std::vector<std::string> alert;
		ASSERT_TRUE(WaitUntil([&] { return !(alert = WindowsNamed(pattern)).empty(); }));
		EXPECT_EQ(ReadFile(output), "freqchart: " + c.path + ": not opened: " + c.said + "\n");
		Capture({"xdotool", "windowfocus", "--sync", alert[0], "key", "Return"});
		EXPECT_TRUE(WaitUntil([&] { return WindowsNamed(pattern).empty(); }));
		EXPECT_TRUE(ProcessAlive(plotter));
		kill(plotter, SIGTERM);
		ExitCode(plotter);
		programs.Forget(plotter);
	}
}

// A Shift-drag over part of the plot starts markdesk with the records under
// it; Suppress in blue and Apply there take exactly those out of freqchart's
// set: its box counts fewer samples and its bars change at once. Unsuppress
// brings the records, the count and the bars back.
TEST_F(FreqchartE2ETest, AShiftDragMarksThroughMarkdesk)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	const QImage before = ShownPlot(window);
	ASSERT_FALSE(before.isNull()) << "no picture of the window";
	std::vector<std::string> pages = Print(window);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_NE(pages[1].find("Samples: 100 "), std::string::npos) << pages[1];

	Geometry g = WindowGeometry(window);
	// From the middle of the plot area to right of its last bar.
	int top = g.y + 60, bottom = g.y + g.height - 80;
	int left = g.x + 230, right = g.x + 345;
	ShiftDrag(left, top, right, bottom);
	pid_t marker = SuppressInMarkdesk(true);
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);

	BMessage document = SaveAs(window, files / "marked.qvdist");
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(document);
	ASSERT_EQ(sets.size(), 1u);
	// The suppressed records are exactly those of one range of speeds, and
	// keep the colour chosen.
	float low = 1e9f, high = -1e9f;
	int suppressed = 0;
	for (long i = 0; i < sets[0]->NumRecords(); i++) {
		QVDataRec* record = sets[0]->DataRecord(i);
		float value = 0;
		record->Value(0, value);
		if (record->DataStatus() == eDataSuppressed) {
			suppressed++;
			low = std::min(low, value);
			high = std::max(high, value);
			const rgb_color color = record->MarkColor();
			EXPECT_EQ(color.blue, 255) << "record " << i;
			EXPECT_EQ(color.red + color.green, 0) << "record " << i;
		}
	}
	EXPECT_GT(suppressed, 0);
	EXPECT_LT(suppressed, 100);
	for (long i = 0; i < sets[0]->NumRecords(); i++) {
		QVDataRec* record = sets[0]->DataRecord(i);
		float value = 0;
		record->Value(0, value);
		EXPECT_EQ(record->DataStatus() == eDataSuppressed, value >= low && value <= high)
		    << "record " << i << " at " << value;
	}
	// The box counts only the records left, and the bars are others.
	pages = Print(window);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_NE(pages[1].find("Samples: " + std::to_string(100 - suppressed) + " "),
	          std::string::npos)
	    << suppressed << " suppressed\n"
	    << pages[1];
	EXPECT_TRUE(ShownPlot(window) != before) << "the bars did not change";

	// Data ▸ Unselect ▸ Unsuppress.
	OpenMenu(window, 53, {"Down", "Down", "Right", "Down", "Return"});
	BMessage restored = SaveAs(window, files / "restored.qvdist");
	std::vector<std::unique_ptr<QVData>> again = SetsOf(restored);
	ASSERT_EQ(again.size(), 1u);
	for (long i = 0; i < again[0]->NumRecords(); i++)
		EXPECT_EQ(again[0]->DataRecord(i)->DataStatus(), eDataNormal) << "record " << i;
	pages = Print(window);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_NE(pages[1].find("Samples: 100 "), std::string::npos) << pages[1];
	EXPECT_TRUE(ShownPlot(window) == before) << "the bars did not come back";
}

// With Data ▸ Allow Marking off a marks message leaves every record as it
// was; turned on again, the next one suppresses its records. (qvsend hands a
// message over without waiting for it to be handled, so the test saves until
// the second marks show, the first ones long handled by then.)
TEST_F(FreqchartE2ETest, MarksChangeNothingWhileMarkingIsOff)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	BMessage morley;
	ASSERT_TRUE(ReadMessageFile(kExamples + "morley.qvdata", &morley));
	std::vector<std::unique_ptr<QVData>> original = SetsOf(morley);
	ASSERT_EQ(original.size(), 1u);
	// Suppresses records first … first + 2.
	auto sendMarks = [&](long first) {
		return SendMarks("Plot.Dist", files.Path(), *original[0], eDataSuppressed, 0, first, 3);
	};

	OpenMenu(window, 53, {"Down", "Return"});
	EXPECT_FALSE(sendMarks(0).empty());
	OpenMenu(window, 53, {"Down", "Return"});
	const std::set<int64> keys = sendMarks(10);
	ASSERT_FALSE(keys.empty()) << "the marks were not sent";
	EXPECT_EQ(SuppressedOnceSaved(window, files / "marked.qvdist", keys), keys);
}

// A document saved with marks and suppressed records comes back through
// File ▸ Open… with every status and mark colour it had.
TEST_F(FreqchartE2ETest, SavedMarksComeBackThroughOpen)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	BMessage morley;
	ASSERT_TRUE(ReadMessageFile(kExamples + "morley.qvdata", &morley));
	std::vector<std::unique_ptr<QVData>> original = SetsOf(morley);
	ASSERT_EQ(original.size(), 1u);
	const rgb_color blue = {0, 0, 255, 255};
	auto sendMarks = [&](EDataStatus status, rgb_color color, long first, long count) {
		ASSERT_FALSE(SendMarks("Plot.Dist", files.Path(), *original[0], status,
		                       int32(ColorToValue(color)), first, count)
		                 .empty())
		    << "the marks were not sent";
	};
	sendMarks(eDataMarked, blue, 0, 4);
	sendMarks(eDataSuppressed, blue, 10, 3);
	std::vector<std::unique_ptr<QVData>> saved;
	ASSERT_TRUE(WaitUntil([&] {
		saved = SetsOf(SaveAs(window, files / "marked.qvdist"));
		return saved.size() == 1 && KeysWithStatus(*saved[0], eDataSuppressed).size() == 3;
	}));
	ASSERT_EQ(KeysWithStatus(*saved[0], eDataMarked).size(), 4u);

	Type(window, {"ctrl+o"});
	std::vector<std::string> dialogs;
	ASSERT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^Open$")).size() == 1; }));
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "--delay", "5", files / "marked.qvdist"});
	Capture({"xdotool", "key", "Return"});
	ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^Open$").empty(); }));

	std::vector<std::unique_ptr<QVData>> both;
	ASSERT_TRUE(WaitUntil([&] {
		both = SetsOf(SaveAs(window, files / "both.qvdist"));
		return both.size() == 2;
	}));
	const QVData& opened = *both[1];
	ASSERT_EQ(opened.NumRecords(), saved[0]->NumRecords());
	for (long i = 0; i < opened.NumRecords(); i++) {
		const QVDataRec* before = saved[0]->DataRecord(i);
		const QVDataRec* after = opened.DataRecord(i);
		EXPECT_EQ(after->Key(), before->Key()) << "record " << i;
		EXPECT_EQ(after->DataStatus(), before->DataStatus()) << "record " << i;
		if (before->DataStatus() != eDataNormal) {
			EXPECT_EQ(ColorToValue(after->MarkColor()), ColorToValue(before->MarkColor()))
			    << "record " << i;
		}
	}
}

// With marks applied, File ▸ Quit asks whether to save them first; Save
// shows the save panel, and once the document is written there freqchart
// quits.
TEST_F(FreqchartE2ETest, SaveInTheQuitQuestionSavesAndThenQuits)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	const QImage before = ShownPlot(window);
	BMessage morley;
	ASSERT_TRUE(ReadMessageFile(kExamples + "morley.qvdata", &morley));
	std::vector<std::unique_ptr<QVData>> original = SetsOf(morley);
	ASSERT_EQ(original.size(), 1u);
	const std::set<int64> keys =
	    SendMarks("Plot.Dist", files.Path(), *original[0], eDataSuppressed, 0, 20, 3);
	ASSERT_FALSE(keys.empty()) << "the marks were not sent";
	ASSERT_TRUE(WaitUntil([&] { return ShownPlot(window) != before; })) << "no marks came";

	Type(window, {"ctrl+q"});
	std::vector<std::string> dialogs;
	ASSERT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^ChkSave$")).size() == 1; }));
	// "Save" is the question's default button.
	Type(dialogs[0], {"Return"});
	ASSERT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^Save$")).size() == 1; }));
	const std::string path = files / "kept.qvdist";
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "--delay", "5", path});
	Capture({"xdotool", "key", "Return"});
	EXPECT_EQ(WaitForExit(freqchart), 0) << "freqchart did not quit";
	programs.Forget(freqchart);
	BMessage document;
	ASSERT_TRUE(ReadMessageFile(path, &document));
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(document);
	ASSERT_EQ(sets.size(), 1u);
	EXPECT_EQ(KeysWithStatus(*sets[0], eDataSuppressed), keys);
}

// Closing writes the window's position and the folder last saved into to the
// preferences file; the next freqchart opens its window there and its save
// panel in that folder.
TEST_F(FreqchartE2ETest, ThePositionAndTheDataFolderSurviveARestart)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	Capture({"xdotool", "windowmove", "--sync", window, "310", "240"});
	const Geometry moved = WindowGeometry(window);
	SaveAs(window, files / "first.qvdist");
	Type(window, {"ctrl+q"});
	ASSERT_EQ(WaitForExit(freqchart), 0);
	programs.Forget(freqchart);

	BMessage prefs;
	ASSERT_TRUE(
	    ReadMessageFile(userFolders.ConfigFolder() + "/Quorvel_Prefs/ruvazoze.prf", &prefs));
	BPoint where;
	ASSERT_EQ(prefs.FindPoint("windposn", &where), B_OK);
	EXPECT_EQ(where.x, moved.x);
	EXPECT_EQ(where.y, moved.y);
	const char* folder = nullptr;
	ASSERT_EQ(prefs.FindString("datadir", &folder), B_OK);
	EXPECT_STREQ(folder, files.Path().c_str());

	freqchart = programs.Start({kFreqchart});
	std::vector<std::string> windows;
	ASSERT_TRUE(WaitUntil([&] { return (windows = WindowsNamed("^Distribution$")).size() == 1; }));
	const Geometry reopened = WindowGeometry(windows[0]);
	EXPECT_EQ(reopened.x, moved.x);
	EXPECT_EQ(reopened.y, moved.y);
	window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	ASSERT_TRUE(SaveAsTyped(window, "second.qvdist"));
	EXPECT_TRUE(WaitUntil([&] { return Exists(files / "second.qvdist"); }));
}

// File ▸ Print… gives two pages: the plot over the footer naming the set,
// then the set's statistics, with the mode of its groups. After Data ▸
// Group Size… the next printout shows the mode of the new groups.
TEST_F(FreqchartE2ETest, APrintoutHoldsTheFooterAndTheFiguresOfTheGroupsShown)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	// The page setup comes before the first job only.
	bool pageSetup = false;
	std::vector<std::string> pages = Print(window, &pageSetup);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_TRUE(pageSetup);
	EXPECT_NE(pages[0].find("File: Morley 1879 - Printed: "), std::string::npos) << pages[0];
	for (const char* text : {"Samples: 100", "Mode Value(Gp): 870"})
		EXPECT_NE(pages[1].find(text), std::string::npos) << text << "\n" << pages[1];

	OpenMenu(window, 53, {"Down", "Down", "Down", "Down", "Return"});
	std::vector<std::string> dialogs;
	ASSERT_TRUE(
	    WaitUntil([&] { return (dialogs = WindowsNamed("^Set Group Size$")).size() == 1; }));
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "50"});
	Capture({"xdotool", "key", "Tab", "Return"});
	ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^Set Group Size$").empty(); }));

	pages = Print(window, &pageSetup);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_FALSE(pageSetup);
	EXPECT_NE(pages[1].find("Mode Value(Gp): 825"), std::string::npos) << pages[1];
}

// File ▸ Print Setup… with A5 lying across: each printout after it is on A5
// across, both its pages, through the job dialog of each.
TEST_F(FreqchartE2ETest, ThePageChosenInPrintSetupIsThePagePrinted)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	OpenMenu(window, 18, {"Down", "Down", "Down", "Down", "Return"});
	std::vector<std::string> dialogs;
	ASSERT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^Page Setup$")).size() == 1; }));
	// The paper's menu has the focus and takes a typed name; the orientation
	// is two Tabs on.
	Type(dialogs[0], {});
	Capture({"xdotool", "type", "--delay", "20", "A5"});
	Capture({"xdotool", "key", "Tab", "Tab", "Down", "Return"});
	ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^Page Setup$").empty(); }));

	for (int job = 1; job <= 2; job++) {
		bool pageSetup = true;
		std::vector<std::string> pages = Print(window, &pageSetup);
		ASSERT_EQ(pages.size(), 2u) << "no printout " << job;
		EXPECT_FALSE(pageSetup);
		EXPECT_NE(pages[1].find("Samples: 100"), std::string::npos) << pages[1];
		for (int page : {1, 2}) {
			int width = 0, height = 0;
			ASSERT_TRUE(PdfPageSize(home / "Dist Plot.pdf", page, &width, &height));
			EXPECT_EQ(width, 595) << "printout " << job << ", page " << page;
			EXPECT_EQ(height, 420) << "printout " << job << ", page " << page;
		}
	}
}

// A table sent by reference (every size goes so here): the window shows the
// file's records under the keys the file gives them, and marks sent back for
// some of those keys suppress exactly those records.
TEST_F(FreqchartE2ETest, MarksReachTheRecordsOfASetSentByReference)
{
	std::string errors;
	ASSERT_EQ(RunProgram({QV_BINARY_DIR "/tools/qvimport/qvimport", "--reference-above", "0",
	                      "--send", "freqchart", "--x", "Speed", kExamples + "morley.csv"},
	                     &errors),
	          0)
	    << errors;
	std::vector<std::string> cached = EntriesIn(userFolders.DataCacheFolder());
	ASSERT_EQ(cached.size(), 1u) << "no file was sent by reference";
	std::string window;
	ASSERT_TRUE(WaitUntil([&] {
		std::vector<std::string> found = WindowsNamed("^morley:Speed/Expt$");
		return found.size() == 1 && !(window = found[0]).empty();
	}));
	std::vector<std::unique_ptr<QVData>> shown = SetsOf(SaveAs(window, files / "shown.qvdist"));
	ASSERT_EQ(shown.size(), 1u);
	ASSERT_EQ(shown[0]->NumRecords(), 100);
	std::string file = Capture({QV_BINARY_DIR "/tools/qvmsg/qvmsg", "json",
	                            userFolders.DataCacheFolder() + "/" + cached[0]});
	for (long i = 0; i < shown[0]->NumRecords(); i++)
		ASSERT_NE(file.find("\"key\": " + std::to_string(shown[0]->DataRecord(i)->Key()) + ","),
		          std::string::npos)
		    << "record " << i << " has a key the file does not give";

	const std::set<int64> keys =
	    SendMarks("Plot.Dist", files.Path(), *shown[0], eDataSuppressed, 0, 20, 5);
	ASSERT_EQ(keys.size(), 5u) << "the marks were not sent";
	EXPECT_EQ(SuppressedOnceSaved(window, files / "marked.qvdist", keys), keys);
}

// A reference to a data file that is gone, changed or cut short since it was
// sent, or that is no version-2 data file, is named in the alert of a file
// that cannot be opened and on stderr; the plotter goes on.
TEST_F(FreqchartE2ETest, AReferenceToAFileThatDoesNotReadIsNamedInAnAlert)
{
	kill(freqchart, SIGTERM);
	ExitCode(freqchart);
	programs.Forget(freqchart);
	std::string output = files / "said.txt";
	pid_t plotter = Spawn({"sh", "-c", "exec \"$0\" 2>&1", kFreqchart}, {}, "", output);
	programs.Adopt(plotter);
	ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFreqchartSignature); }));

	std::string data = files / "data.qvd2";
	ASSERT_EQ(RunProgram({QV_BINARY_DIR "/tools/qvimport/qvimport", "--out", data,
	                      kExamples + "morley.csv"}),
	          0);
	const std::string whole = ReadFile(data);
	const struct
	{
		const char* what;
		// Made before the reference, then after it.
		std::string before;
		std::function<void(const std::string&)> after;
		std::string said;
	} cases[] = {
	    {"gone", whole, [](const std::string& path) { unlink(path.c_str()); },
	     "No such file or directory"},
	    {"changed", whole,
	     [&](const std::string& path) { WriteFile(path, whole.substr(0, 40) + whole); },
	     "it changed after it was sent"},
	    {"cut short", whole, [&](const std::string& path) { truncate(path.c_str(), 300); },
	     "it is shorter than when it was sent"},
	    {"not a data file", "a line of text, no data file at all\n", nullptr,
	     "it is not a version-2 data file"},
	    {"damaged", whole.substr(0, whole.size() / 2), nullptr,
	     "it does not read as a version-2 data file: "},
	};
	int sent = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		std::string path = files / ("sent-" + std::to_string(sent) + ".qvd2");
		ASSERT_TRUE(WriteFile(path, c.before));
		BMessage refs;
		std::string whyNot;
		ASSERT_EQ(MakeFileReference(path, &refs, &whyNot), B_OK) << whyNot;
		if (c.after)
			c.after(path);
		std::string message = files / ("refs-" + std::to_string(sent++) + ".msg");
		ASSERT_TRUE(WriteMessageFile(message, refs));
		ASSERT_EQ(RunProgram({kQvsendProgram, "Plot.Dist", message}), 0);
		std::vector<std::string> alert;
		ASSERT_TRUE(WaitUntil([&] { return !(alert = WindowsNamed("^OFile$")).empty(); }));
		std::string said = ReadFile(output);
		std::string line = "freqchart: " + path + ": not opened: " + c.said;
		EXPECT_NE(said.find(line), std::string::npos) << said;
		Capture({"xdotool", "windowfocus", "--sync", alert[0], "key", "Return"});
		EXPECT_TRUE(WaitUntil([&] { return WindowsNamed("^OFile$").empty(); }));
		EXPECT_TRUE(ProcessAlive(plotter));
	}
}

} // namespace

// Without the mouse: F10 opens the File menu and the arrows walk to Data ▸
// Group Size…, whose field applies on Return; Alt+D opens the Data menu, and
// Escape leaves the dialog without a change; Ctrl+P prints; Set Axes…'s
// editor closes on Escape.
TEST_F(FreqchartE2ETest, TheKeyboardReachesTheMenusAndTheDialogs)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	// A menu opened from the keyboard shows with its first item chosen.
	Type(window, {"F10", "Right", "Down", "Down", "Down", "Return"});
	std::vector<std::string> dialogs;
	ASSERT_TRUE(
	    WaitUntil([&] { return (dialogs = WindowsNamed("^Set Group Size$")).size() == 1; }));
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "50"});
	Capture({"xdotool", "key", "Return"});
	ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^Set Group Size$").empty(); }));
	bool pageSetup = false;
	std::vector<std::string> pages = Print(window, &pageSetup, kByKey);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_NE(pages[1].find("Mode Value(Gp): 825"), std::string::npos) << pages[1];

	Type(window, {"alt+d", "Down", "Down", "Down", "Return"});
	ASSERT_TRUE(
	    WaitUntil([&] { return (dialogs = WindowsNamed("^Set Group Size$")).size() == 1; }));
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "7"});
	Capture({"xdotool", "key", "Escape"});
	ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^Set Group Size$").empty(); }));
	pages = Print(window, &pageSetup, kByKey);
	ASSERT_EQ(pages.size(), 2u) << "no printout";
	EXPECT_FALSE(pageSetup);
	EXPECT_NE(pages[1].find("Mode Value(Gp): 825"), std::string::npos) << pages[1];

	// Up from the first item wraps to the last, Show Records, then Remove Set
	// and Set Axes….
	Type(window, {"alt+d", "Up", "Up", "Up", "Return"});
	ASSERT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^Change Axes$")).size() == 1; }));
	Type(dialogs[0], {"Escape"});
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^Change Axes$").empty(); }));
}

// Ctrl+S on an untitled plot is Save As; once the document has a file it
// writes there without asking. Escape answers the question before Open with
// Cancel. Ctrl+E's size dialog cancels on Escape and exports on Return.
TEST_F(FreqchartE2ETest, TheFileCommandsHaveTheirKeys)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	const std::string path = files / "keys.qvdist";
	Type(window, {"ctrl+s"});
	std::vector<std::string> dialogs;
	ASSERT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^Save$")).size() == 1; }));
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "--delay", "5", path});
	Capture({"xdotool", "key", "Return"});
	BMessage document;
	ASSERT_TRUE(WaitUntil([&] { return ReadMessageFile(path, &document); }));

	BMessage morley;
	ASSERT_TRUE(ReadMessageFile(kExamples + "morley.qvdata", &morley));
	std::vector<std::unique_ptr<QVData>> original = SetsOf(morley);
	ASSERT_EQ(original.size(), 1u);
	const std::set<int64> keys =
	    SendMarks("Plot.Dist", files.Path(), *original[0], eDataSuppressed, 0, 20, 3);
	ASSERT_FALSE(keys.empty()) << "the marks were not sent";
	// The marks have come once the question before Open is asked.
	ASSERT_TRUE(WaitUntil([&] {
		Type(window, {"ctrl+o"});
		return WaitUntil([&] { return (dialogs = WindowsNamed("^ChkSave$")).size() == 1; }, 1);
	}));
	Type(dialogs[0], {"Escape"});
	ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^ChkSave$").empty(); }));
	EXPECT_FALSE(WaitUntil([] { return !WindowsNamed("^Open$").empty(); }, 1));

	Type(window, {"ctrl+s"});
	ASSERT_TRUE(WaitUntil([&] {
		std::vector<std::unique_ptr<QVData>> sets;
		if (ReadMessageFile(path, &document))
			sets = SetsOf(document);
		return sets.size() == 1 && KeysWithStatus(*sets[0], eDataSuppressed) == keys;
	})) << "Ctrl+S did not write the marks into the document";
	EXPECT_TRUE(WindowsNamed("^Save$").empty());

	const std::string png = files / "keys.png";
	for (const char* answer : {"Escape", "Return"}) {
		Type(window, {"ctrl+e"});
		ASSERT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^Save$")).size() == 1; }));
		Type(dialogs[0], {"ctrl+a"});
		Capture({"xdotool", "type", "--delay", "5", png});
		Capture({"xdotool", "key", "Return"});
		ASSERT_TRUE(
		    WaitUntil([&] { return (dialogs = WindowsNamed("^Export Size$")).size() == 1; }));
		Type(dialogs[0], {answer});
		ASSERT_TRUE(WaitUntil([] { return WindowsNamed("^Export Size$").empty(); }));
		const bool written =
		    WaitUntil([&] { return !QImage(QString::fromStdString(png)).isNull(); },
		              std::string(answer) == "Escape" ? 1 : 15);
		EXPECT_EQ(written, std::string(answer) == "Return") << answer;
	}
}

// Ctrl+Z takes back marks that came from markdesk, each record getting the
// status and colour it had, and a group size; Ctrl+Shift+Z does them again.
// Undone back to the state saved, the plot is unchanged: Open asks nothing.
TEST_F(FreqchartE2ETest, UndoAndRedoTakeBackMarksAndTheGroupSize)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	BMessage morley;
	ASSERT_TRUE(ReadMessageFile(kExamples + "morley.qvdata", &morley));
	std::vector<std::unique_ptr<QVData>> original = SetsOf(morley);
	ASSERT_EQ(original.size(), 1u);
	const rgb_color blue = {0, 0, 255, 255}, red = {255, 0, 0, 255};
	const std::set<int64> suppressed = SendMarks("Plot.Dist", files.Path(), *original[0],
	                                             eDataSuppressed, int32(ColorToValue(blue)), 0, 4);
	ASSERT_FALSE(suppressed.empty()) << "the marks were not sent";
	std::vector<std::unique_ptr<QVData>> saved;
	ASSERT_TRUE(WaitUntil([&] {
		saved = SetsOf(SaveAs(window, files / "saved.qvdist"));
		return saved.size() == 1 && KeysWithStatus(*saved[0], eDataSuppressed) == suppressed;
	}));
	const QImage atSave = ShownPlot(window);
	const std::set<int64> marked = SendMarks("Plot.Dist", files.Path(), *original[0], eDataMarked,
	                                         int32(ColorToValue(red)), 2, 4);
	ASSERT_FALSE(marked.empty()) << "the marks were not sent";
	ASSERT_TRUE(WaitUntil([&] { return ShownPlot(window) != atSave; })) << "no marks came";
	const QImage withMarks = ShownPlot(window);

	Type(window, {"ctrl+z"});
	ASSERT_TRUE(WaitUntil([&] { return ShownPlot(window) == atSave; })) << "the marks stayed";
	std::vector<std::unique_ptr<QVData>> undone = SetsOf(SaveAs(window, files / "undone.qvdist"));
	ASSERT_EQ(undone.size(), 1u);
	for (long i = 0; i < undone[0]->NumRecords(); i++) {
		const QVDataRec* record = undone[0]->DataRecord(i);
		EXPECT_EQ(record->DataStatus(), saved[0]->DataRecord(i)->DataStatus()) << "record " << i;
		EXPECT_EQ(ColorToValue(record->MarkColor()),
		          ColorToValue(saved[0]->DataRecord(i)->MarkColor()))
		    << "record " << i;
	}

	Type(window, {"ctrl+shift+z"});
	ASSERT_TRUE(WaitUntil([&] { return ShownPlot(window) == withMarks; })) << "no redo";
	std::vector<std::unique_ptr<QVData>> redone = SetsOf(SaveAs(window, files / "redone.qvdist"));
	ASSERT_EQ(redone.size(), 1u);
	EXPECT_EQ(KeysWithStatus(*redone[0], eDataMarked), marked);

	// A group size, taken back.
	Type(window, {"alt+d", "Down", "Down", "Down", "Return"});
	std::vector<std::string> dialogs;
	ASSERT_TRUE(
	    WaitUntil([&] { return (dialogs = WindowsNamed("^Set Group Size$")).size() == 1; }));
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "50"});
	Capture({"xdotool", "key", "Return"});
	ASSERT_TRUE(WaitUntil([&] { return ShownPlot(window) != withMarks; })) << "no new groups";
	Type(window, {"ctrl+z"});
	EXPECT_TRUE(WaitUntil([&] { return ShownPlot(window) == withMarks; })) << "the groups stayed";

	// Back at the document saved last (redone.qvdist): nothing to ask.
	Type(window, {"ctrl+z"});
	ASSERT_TRUE(WaitUntil([&] { return ShownPlot(window) == atSave; }));
	Type(window, {"ctrl+shift+z"});
	ASSERT_TRUE(WaitUntil([&] { return ShownPlot(window) == withMarks; }));
	Type(window, {"ctrl+o"});
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^Open$").size() == 1; }));
	EXPECT_TRUE(WindowsNamed("^ChkSave$").empty());
}
