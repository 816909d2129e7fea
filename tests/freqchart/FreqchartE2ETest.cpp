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
#include "PlotterDriving.h"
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
const std::string kExamples = QV_SOURCE_DIR "/examples/";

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
	ShiftDrag(left, top, right, bottom);
	pid_t marker = SuppressInMarkdesk();
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);

	BMessage document = SaveAs(window, files / "marked.qvdist");
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(document);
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

	// Data ▸ Unselect ▸ Unsuppress.
	OpenMenu(window, 53, {"Down", "Down", "Right", "Down", "Return"});
	BMessage restored = SaveAs(window, files / "restored.qvdist");
	std::vector<std::unique_ptr<QVData>> again = SetsOf(restored);
	ASSERT_EQ(again.size(), 1u);
	for (long i = 0; i < again[0]->NumRecords(); i++)
		EXPECT_EQ(again[0]->DataRecord(i)->DataStatus(), eDataNormal) << "record " << i;
}

} // namespace
