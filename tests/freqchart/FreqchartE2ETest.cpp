// freqchart as a user meets it: the real program under a private X server,
// given data through the roster, its menus and file dialog driven with the
// mouse and keyboard, a Shift-drag that starts the real markdesk, and the
// marks markdesk sends back. What the window holds is read back through its
// own Save As, as the documents it writes.
#include <gtest/gtest.h>

#include "BMessage.h"
#include "BRoster.h"
#include "DataModel.h"
#include "MessageFiles.h"
#include "PrivateDisplay.h"
#include "PrivateUserFolders.h"
#include "Programs.h"
#include "QVData.h"
#include "QVDataRec.h"
#include "ScopedVariable.h"
#include "SuiteProtocol.h"
#include "TempFolder.h"
#include "Waiting.h"
#include "XWindows.h"

namespace {

const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
const std::string kQvsend = QV_BINARY_DIR "/tools/qvsend/qvsend";
const std::string kExamples = QV_SOURCE_DIR "/examples/";

void Move(int x, int y)
{
	Capture({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

class FreqchartE2ETest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
		programs.Start({kFreqchart});
		ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFreqchartSignature); }));
	}

	// Sends message files with qvsend and waits for the title they give.
	std::string SendAndWait(std::initializer_list<std::string> paths, const std::string& title)
	{
		std::vector<std::string> command = {kQvsend, "Plot.Dist"};
		command.insert(command.end(), paths.begin(), paths.end());
		int status = -1;
		Capture(command, &status);
		EXPECT_EQ(status, 0);
		std::vector<std::string> windows;
		EXPECT_TRUE(WaitUntil([&] { return (windows = WindowsNamed("^" + title + "$")).size() == 1; }));
		return windows.empty() ? "" : windows[0];
	}

	// Opens a menu of the bar by its place and takes its items by the keyboard.
	void Menu(const std::string& window, int menuX, std::initializer_list<const char*> keys)
	{
		Geometry g = WindowGeometry(window);
		Capture({"xdotool", "mousemove", "--sync", std::to_string(g.x + menuX),
		         std::to_string(g.y + 8), "click", "1"});
		WaitUntil([] { return false; }, 0.3);
		for (const char* key : keys)
			Capture({"xdotool", "key", key});
	}

	// File ▸ Save As… into `path` through the save panel, then the document
	// as it was written.
	BMessage SaveAs(const std::string& window, const std::string& path)
	{
		unlink(path.c_str());
		Menu(window, 18, {"Down", "Down", "Down", "Return"});
		std::vector<std::string> dialogs;
		EXPECT_TRUE(WaitUntil([&] { return (dialogs = WindowsNamed("^Save$")).size() == 1; }));
		BMessage document;
		if (dialogs.empty())
			return document;
		Type(dialogs[0], {"ctrl+a"});
		Capture({"xdotool", "type", "--delay", "5", path});
		Capture({"xdotool", "key", "Return"});
		EXPECT_TRUE(WaitUntil([&] { return ReadMessageFile(path, &document); }));
		return document;
	}

	static std::vector<QVData*> Sets(BMessage& document)
	{
		std::vector<QVData*> sets;
		BMessage archive;
		for (int32 i = 0; document.FindMessage(kDataSetField, i, &archive) == B_OK; i++)
			sets.push_back(new QVData(&archive));
		return sets;
	}

	PrivateUserFolders userFolders;
	PrivateDisplay display;
	// freqchart finds markdesk through PATH.
	ScopedVariable searchPath{"PATH", std::string(QV_BINARY_DIR "/markdesk:") + getenv("PATH")};
	TempFolder files;
	ChildPrograms programs;
};

TEST_F(FreqchartE2ETest, TwoSetsArriveAndTheDocumentKeepsThem)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata", kExamples + "faithful.qvdata"},
	                                 "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	BMessage document = SaveAs(window, files / "two.qvdist");
	std::vector<QVData*> sets = Sets(document);
	ASSERT_EQ(sets.size(), 2u);
	EXPECT_STREQ(sets[0]->SetName(), "Morley 1879");
	EXPECT_EQ(sets[0]->NumRecords(), 100);
	EXPECT_EQ(sets[1]->NumRecords(), 272);
	for (QVData* set : sets)
		delete set;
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

// A Shift-drag over part of the plot starts markdesk with the records under
// it; Suppress and Apply there take exactly those out of freqchart's set, and
// Unsuppress brings them back.
TEST_F(FreqchartE2ETest, AShiftDragMarksThroughMarkdesk)
{
	std::string window = SendAndWait({kExamples + "morley.qvdata"}, "Morley 1879:Speed/");
	ASSERT_FALSE(window.empty());
	Geometry g = WindowGeometry(window);
	// From the middle of the plot area to right of its last bar.
	int top = g.y + 60, bottom = g.y + g.height - 80;
	int left = g.x + 230, right = g.x + 345;
	Move(left, top);
	Capture({"xdotool", "keydown", "shift", "mousedown", "1"});
	Move((left + right) / 2, (top + bottom) / 2);
	Move(right, bottom);
	Capture({"xdotool", "mouseup", "1", "keyup", "shift"});

	std::vector<std::string> markers;
	ASSERT_TRUE(WaitUntil([&] { return (markers = WindowsNamed("^Selected Data$")).size() == 1; }));
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);
	// Suppress, then Apply.
	Type(markers[0], {"Tab", "Tab", "Return", "Tab", "Tab", "Return"});
	ASSERT_TRUE(WaitUntil([marker] { return !ProcessAlive(marker); }));

	BMessage document = SaveAs(window, files / "marked.qvdist");
	std::vector<QVData*> sets = Sets(document);
	ASSERT_EQ(sets.size(), 1u);
	// The suppressed records are exactly those of one range of speeds.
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
	delete sets[0];

	// Data ▸ Unselect ▸ Unsuppress.
	Menu(window, 53, {"Down", "Down", "Right", "Down", "Return"});
	BMessage restored = SaveAs(window, files / "restored.qvdist");
	std::vector<QVData*> again = Sets(restored);
	ASSERT_EQ(again.size(), 1u);
	for (long i = 0; i < again[0]->NumRecords(); i++)
		EXPECT_EQ(again[0]->DataRecord(i)->DataStatus(), eDataNormal) << "record " << i;
	delete again[0];
}

} // namespace
