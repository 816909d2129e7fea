// The window both plotters share, through a fake plotter: the sets of the
// programs' messages arriving in order, large messages built on a thread
// while the window answers, marks reaching every set before any is
// recalculated, the file side round trip and its question, and the export.
#include <gtest/gtest.h>

#include "tests/plotwindow/FakePlotter.h"

#include "platform/interface/BFilePanel.h"
#include "platform/interface/BPrintJob.h"
#include "plotwindow/PlotChrome.h"
#include "plotwindow/PlotExport.h"
#include "plotwindow/PlotFileSide.h"
#include "plotwindow/PlotMenus.h"
#include "tests/common/EventLoop.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PanelReplies.h"
#include "tests/common/PdfPages.h"
#include "tests/common/PlotAppFixture.h"
#include "tests/common/Recorders.h"
#include "tests/common/TempFolder.h"

namespace {

class PlotWindowTest : public PlotAppTest<FakeApplication, FakeWindow>
{
protected:
	FakeSets& Sets() { return app->Sets(); }
	PlotFileSide* Files() { return window->FileSide(); }
};

BMessage Marks(EDataStatus status, const std::vector<const QVDataRec*>& records)
{
	BMessage marks(kMsgMarks);
	marks.AddInt16("mkstat", int16(status));
	marks.AddInt32("mkcolor", 0x0000FF00);
	for (const QVDataRec* record : records)
		marks.AddInt64("reckeys", record->Key());
	return marks;
}

// One set of 400,000 records of one number: a message the application
// builds on a thread of its own.
BMessage LargeSets(const char* name)
{
	std::vector<Row> rows(400000);
	for (size_t i = 0; i < rows.size(); i++)
		rows[i].values = {float(i % 1000)};
	return DataSets({MakeSet(1, rows, name)});
}

TEST_F(PlotWindowTest, SetsAddInTheOrderSentAndWhatIsNotASetIsSkipped)
{
	BMessage first = DataSets({MakeSet(1, {{{1}}, {{2}}}, "First"), MakeSample({3, 4})});
	BMessage other;
	other.AddString("class", "Nothing");
	first.AddMessage("qvdataset", &other);
	AlertRecorder alerts;
	Send(first);
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_NE(alerts.alerts[0].text.find("entry 3 is not a data set"), std::string::npos)
	    << alerts.alerts[0].text;
	EXPECT_TRUE(Files()->IsChanged()) << "a save would keep only what was read";
	EXPECT_STREQ(window->Title(), "First");
	Send(DataSets({MakeSet(1, {{{9}}}, "Third")}));

	ASSERT_EQ(Sets().NumSets(), 3);
	EXPECT_STREQ(Sets().DataSet(0)->SetName(), "First");
	EXPECT_STREQ(Sets().DataSet(2)->SetName(), "Third");
	EXPECT_STREQ(window->Title(), "Third") << "each message's title replaces the last";
	EXPECT_EQ(window->Panel()->CountDisplays(), 3);
	EXPECT_TRUE(window->Chrome()->PanelShown());
	EXPECT_EQ(window->resets, 2) << "the axes are reset once a message";
}

// Every set's records take the marks before the sets are recalculated, once;
// while marking is not allowed nothing changes.
TEST_F(PlotWindowTest, MarksReachEverySetBeforeTheSetsAreRecalculatedOnce)
{
	Send(DataSets({MakeSample({1, 2, 3}), MakeSample({4, 5, 6})}));
	app->recalculations.clear();
	QVData* first = Sets().DataSet(0);
	QVData* second = Sets().DataSet(1);
	Send(Marks(eDataMarked, {first->DataRecord(0), first->DataRecord(2), second->DataRecord(1)}));
	ASSERT_EQ(app->recalculations.size(), 1u);
	EXPECT_EQ(app->recalculations[0], (std::vector<long>{2, 1}));
	EXPECT_EQ(window->CountQueuedMessages(), 0) << "nothing waits for the window";
	EXPECT_TRUE(Files()->IsChanged());

	Files()->SetChanged(false);
	Command(kMsgAllowMarking);
	ASSERT_FALSE(window->AllowMarking());
	Send(Marks(eDataMarked, {first->DataRecord(1)}));
	EXPECT_EQ(app->recalculations.size(), 1u);
	EXPECT_EQ(first->DataRecord(1)->DataStatus(), eDataNormal);
	EXPECT_FALSE(Files()->IsChanged());
}

// Without a loop to bring built sets back (an export from the command line),
// a large message's sets are added at once.
TEST_F(PlotWindowTest, WithoutALoopALargeMessageIsAddedAtOnce)
{
	Send(LargeSets("Large"));
	ASSERT_EQ(Sets().NumSets(), 1);
	EXPECT_EQ(Sets().DataSet(0)->NumRecords(), 400000);
}

class LargeSetsTest : public PlotWindowTest
{
protected:
	LargeSetsTest() { app->BLooper::Run(); }
};

// A large message is built on another thread while the window answers; the
// messages after it wait their turn, so the sets keep the order sent.
TEST_F(LargeSetsTest, TheWindowAnswersWhileALargeSetIsBuiltAndTheSetsKeepTheirOrder)
{
	Send(LargeSets("Large"));
	EXPECT_EQ(std::string(window->Title()), "Receiving about 400,000 records\u2026");
	window->PostMessage(kMsgAllowMarking);
	ProcessEvents();
	EXPECT_FALSE(window->AllowMarking()) << "the window did not answer during the build";
	Send(DataSets({MakeSet(1, {{{1}}, {{2}}}, "Small")}));
	EXPECT_EQ(Sets().NumSets(), 0);
	Send(LargeSets("Later"));

	ASSERT_TRUE(PumpUntil([&] { return Sets().NumSets() == 3; }));
	EXPECT_STREQ(Sets().DataSet(0)->SetName(), "Large");
	EXPECT_STREQ(Sets().DataSet(1)->SetName(), "Small");
	EXPECT_STREQ(Sets().DataSet(2)->SetName(), "Later");
	EXPECT_STREQ(window->Title(), "Later");
	EXPECT_EQ(window->Panel()->CountDisplays(), 3);
}

// The application deleted while a build runs gives it up and waits for it.
TEST_F(LargeSetsTest, QuittingWhileSetsAreBuiltDropsThem)
{
	Send(LargeSets("Large"));
	Send(DataSets({MakeSample({1, 2, 3})}));
	EXPECT_EQ(Sets().NumSets(), 0);
}

// A document refused for its size says the sets can go to a data file; saved
// so, they are whole, and the data file becomes the window's document. A
// window of no set saves no data file, which would not open again.
TEST_F(PlotWindowTest, ADocumentTooBigToSaveSaysADataFileHoldsItsSets)
{
	TempFolder folder;
	AlertRecorder alerts;
	ToWindow(SaveReply(folder.Path(), "empty.qvd2"));
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].text,
	          "The File Named empty.qvd2 Could Not Be Saved: there is no data set to save.");
	alerts.alerts.clear();
	Send(DataSets({MakeSample({1, 2, 3, 4})}));
	window->documentTooBig = true;
	ToWindow(SaveReply(folder.Path(), "big.qvdist"));
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].title, "FileError");
	EXPECT_EQ(alerts.alerts[0].text,
	          "The File Named big.qvdist Could Not Be Saved: the message would be 20 GB: more "
	          "than a message holds; the sets can be saved as a data file, a name ending .qvd2.");
	EXPECT_TRUE(EntriesIn(folder.Path()).empty());

	ToWindow(SaveReply(folder.Path(), "big.QVD2"));
	EXPECT_EQ(alerts.alerts.size(), 1u);
	EXPECT_FALSE(Files()->IsChanged());
	EXPECT_STREQ(Files()->DocumentName(), "big.QVD2");
	ToWindow(Refs(folder.Path(), {"big.QVD2"}));
	ASSERT_EQ(Sets().NumSets(), 2);
	EXPECT_EQ(Sets().DataSet(1)->NumRecords(), 4);
	EXPECT_EQ(Sets().DataSet(1)->DataRecord(3)->Key(), Sets().DataSet(0)->DataRecord(3)->Key());
}

// Saved through Save As… (a name without the extension is given the
// documents') and opened again through a refs message, the sets come back
// beside those shown with their marks; the document's name, folder and
// changed flag follow.
TEST_F(PlotWindowTest, SaveAsAndOpenRoundTripTheSetsWithTheirMarks)
{
	TempFolder folder;
	Send(DataSets({MakeSample({1, 2, 3, 4}), MakeSample({5, 6, 7})}));
	Send(Marks(eDataMarked, {Sets().DataSet(0)->DataRecord(1)}));
	ASSERT_TRUE(Files()->IsChanged());

	std::vector<file_panel_record> panels;
	set_file_panel_hook([&](const file_panel_record& panel) {
		panels.push_back(panel);
		return std::vector<std::string>{folder / "two"};
	});
	Command(kMsgSaveDocumentAs);
	set_file_panel_hook(nullptr);
	ASSERT_EQ(panels.size(), 1u);
	EXPECT_EQ(panels[0].nameFilter, FakeWindow::kProgram.nameFilter);
	EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"two.qvdist"});
	EXPECT_FALSE(Files()->IsChanged());
	EXPECT_STREQ(Files()->DocumentName(), "two.qvdist");
	EXPECT_STREQ(Files()->DataDirectory().Path(), folder.Path().c_str());

	std::string title = window->Title();
	ToWindow(Refs(folder.Path(), {"two.qvdist"}));
	ASSERT_EQ(Sets().NumSets(), 4);
	EXPECT_EQ(window->Title(), title) << "a document opened keeps the title";
	EXPECT_EQ(window->opened, 1);
	EXPECT_EQ(Sets().DataSet(3)->NumRecords(), 3);
	EXPECT_EQ(Sets().DataSet(2)->DataRecord(1)->DataStatus(), eDataMarked);
	EXPECT_EQ(window->Panel()->CountDisplays(), 4);
}

// Changes are asked about before the open panel shows and before the window
// closes: Cancel does neither, Don't Save goes on.
TEST_F(PlotWindowTest, ChangesAreAskedAboutBeforeAnotherDocumentOpensOrTheWindowCloses)
{
	TempFolder folder;
	Send(DataSets({MakeSample({1, 2, 3})}));
	ToWindow(SaveReply(folder.Path(), "one.qvdist"));
	int shown = 0;
	set_file_panel_hook([&](const file_panel_record&) {
		++shown;
		return std::vector<std::string>{folder / "one.qvdist"};
	});
	Files()->SetChanged(true);
	{
		AlertRecorder alerts(0);
		Command(kMsgOpenDocument);
		ASSERT_EQ(alerts.alerts.size(), 1u);
		EXPECT_EQ(alerts.alerts[0].title, "ChkSave");
		EXPECT_EQ(shown, 0) << "Cancel showed the open panel";
		LooperLock lock(window);
		EXPECT_FALSE(window->QuitRequested()) << "Cancel closed the window";
		EXPECT_EQ(alerts.alerts.size(), 2u);
	}
	AlertRecorder alerts(1);
	Command(kMsgOpenDocument);
	set_file_panel_hook(nullptr);
	EXPECT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(shown, 1);
	EXPECT_EQ(Sets().NumSets(), 2) << "Don't Save did not open the document";
}

// A print cancelled in either dialog prints nothing and leaves the window
// unlocked; a printout is the plot on one page and the sets' statistics after
// it, each page with the footer naming the sets.
TEST_F(PlotWindowTest, ACancelPrintsNothingAndAPrintoutHasThePlotThenTheStatistics)
{
	TempFolder folder;
	Send(DataSets({MakeSet(1, {{{1}}, {{2}}}, "A"), MakeSet(1, {{{3}}}, "")}));
	for (print_dialog cancelled : {B_PAGE_SETUP_DIALOG, B_JOB_SETUP_DIALOG}) {
		SCOPED_TRACE(cancelled == B_PAGE_SETUP_DIALOG ? "page setup" : "job setup");
		std::string unprinted = folder / "cancelled.pdf";
		int asked = 0;
		set_print_hook([&](const print_dialog_record& dialog) {
			asked++;
			return print_dialog_answer{dialog.dialog != cancelled, unprinted};
		});
		Command(kMsgPrint);
		set_print_hook(nullptr);
		EXPECT_GT(asked, 0);
		EXPECT_EQ(window->CountLocks(), 0);
		EXPECT_FALSE(Exists(unprinted));
	}

	std::string pdf = folder / "print.pdf";
	std::vector<print_dialog> dialogs;
	set_print_hook([&](const print_dialog_record& dialog) {
		dialogs.push_back(dialog.dialog);
		return print_dialog_answer{true, pdf};
	});
	Command(kMsgPrint);
	set_print_hook(nullptr);
	ASSERT_FALSE(dialogs.empty());
	EXPECT_EQ(dialogs.back(), B_JOB_SETUP_DIALOG);
	EXPECT_EQ(window->CountLocks(), 0);
	ASSERT_EQ(PdfPageCount(pdf), 2);
	for (int page : {1, 2})
		EXPECT_NE(PdfText(pdf, page).find("File: A + No Name - Printed: "), std::string::npos)
		    << PdfText(pdf, page);
}

// The export writes the plot at the size asked, or fails with one line and
// leaves nothing behind.
TEST_F(PlotWindowTest, TheExportWritesThePlotOrLeavesNothing)
{
	TempFolder folder;
	Send(DataSets({MakeSample({1, 2, 3})}));
	std::string error;
	ASSERT_EQ(ExportPlot(window->Plot(), folder / "plot.png", 320, 200, &error), B_OK) << error;
	QImage picture(QString::fromStdString(folder / "plot.png"));
	EXPECT_EQ(picture.size(), QSize(320, 200));
	EXPECT_NE(ExportPlot(window->Plot(), folder / "missing/plot.png", 0, 0, &error), B_OK);
	EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
	EXPECT_EQ(error.find('\n'), std::string::npos) << error;
	EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"plot.png"});
}

} // namespace
