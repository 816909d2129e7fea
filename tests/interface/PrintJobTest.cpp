// Print jobs: pages drawn from views into a PDF and read back, where a view
// lands on the page, the settings a window keeps, and a cancelled setup.
#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/interface/BPrintJob.h"
#include "platform/interface/BTextView.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/PdfPages.h"
#include "tests/common/Recorders.h"
#include "tests/common/RecordingWindow.h"
#include "tests/common/TempFolder.h"

namespace {

// A view that writes `text` with its baseline at (0, 20), with a child that
// writes "child" below it.
class TextView : public DrawingView
{
public:
	// The lambda captures the pointer and not the characters, so the text must outlive the view;
	// the tests pass string literals. The child starts at row 30 and writes at its own baseline
	// 12, which is row 42 of this view.
	explicit TextView(const char* text)
	    : DrawingView([text](BView* view) { view->DrawString(text, BPoint(0, 20)); },
	                  BRect(0, 0, 199, 59))
	{
		AddChild(new DrawingView([](BView* view) { view->DrawString("child", BPoint(0, 12)); },
		                         BRect(0, 30, 99, 49)));
	}
};

class PrintJobTest : public ::testing::Test
{
protected:
	// The folder must stay declared before the path: members are initialised in this order, and
	// the path is built from the folder.
	TempFolder folder;
	std::string pdf = folder / "job.pdf";
};

TEST_F(PrintJobTest, TwoSpooledPagesHoldWhatTheirViewsDrew)
{
	// The recorder is set up with the output path before the job opens its dialogs. It notes each
	// dialog in order, so entry 0 comes from ConfigPage and entry 1 from ConfigJob.
	PrintRecorder recorder(pdf);
	BPrintJob job("Dist Plot");
	ASSERT_EQ(job.ConfigPage(), B_OK);
	ASSERT_EQ(job.ConfigJob(), B_OK);
	ASSERT_EQ(recorder.dialogs.size(), 2u);
	EXPECT_EQ(recorder.dialogs[1].dialog, B_JOB_SETUP_DIALOG);
	EXPECT_EQ(recorder.dialogs[1].jobName, "Dist Plot");
	TextView first("plotted"), second("statistics");
	// The footer is a text view of a window, as a window prints it.
	auto* window = new RecordingWindow(BRect(0, 0, 299, 99));
	auto* footer =
	    new BTextView(BRect(0, 0, 299, 17), "title", BRect(0, 0, 299, 17), B_FOLLOW_LEFT);
	footer->SetText("File: A + No Name + C");
	window->AddChild(footer);
	window->Show();
	ProcessEvents();
	job.BeginJob();
	ASSERT_TRUE(job.CanContinue());
	job.DrawView(&first, first.Bounds(), BPoint(0, 0));
	// The footer goes on the same page as the first view, which fills rows 0 to 59, so at row 300
	// the two cannot overlap.
	job.DrawView(footer, footer->Bounds(), BPoint(0, 300));
	// Ends page one. Whatever is drawn after this call belongs to page two, which is why
	// "statistics" must be missing from the first page's text.
	job.SpoolPage();
	job.DrawView(&second, second.Bounds(), BPoint(0, 0));
	job.SpoolPage();
	job.CommitJob();
	// The footer belongs to the window, so the window may close only after the job has drawn it.
	// The PDF is read after CommitJob, when the job is complete.
	CloseWindow(window);
	ASSERT_EQ(PdfPageCount(pdf), 2);
	std::string page1 = PdfText(pdf, 1), page2 = PdfText(pdf, 2);
	EXPECT_NE(page1.find("plotted"), std::string::npos) << page1;
	EXPECT_NE(page1.find("child"), std::string::npos) << page1;
	EXPECT_NE(page1.find("File: A + No Name + C"), std::string::npos) << page1;
	EXPECT_EQ(page1.find("statistics"), std::string::npos);
	EXPECT_NE(page2.find("statistics"), std::string::npos) << page2;
}

TEST_F(PrintJobTest, AViewLandsAtItsPlaceInThePrintableRectangle)
{
	PrintRecorder recorder(pdf);
	BPrintJob job("place");
	ASSERT_EQ(job.ConfigJob(), B_OK);
	BRect printable = job.PrintableRect();
	BRect paper = job.PaperRect();
	EXPECT_TRUE(paper.Contains(printable));
	TextView view("Marker");
	job.BeginJob();
	// The point is relative to the printable rectangle, not to the paper. The text starts at x = 0
	// and has its baseline at y = 20 in the view, so the word is expected at printable.left + 100
	// with its baseline at printable.top + 220. Its box ends a little below the baseline, hence
	// the tolerance of 5.
	job.DrawView(&view, view.Bounds(), BPoint(100, 200));
	job.SpoolPage();
	job.CommitJob();
	std::vector<SPdfWord> words = PdfWords(pdf, 1);
	auto marker = std::find_if(words.begin(), words.end(),
	                           [](const SPdfWord& word) { return word.text == "Marker"; });
	ASSERT_NE(marker, words.end()) << PdfText(pdf, 1);
	EXPECT_NEAR(marker->xMin, printable.left + 100, 2);
	EXPECT_GT(marker->yMin, printable.top + 200);
	EXPECT_NEAR(marker->yMax, printable.top + 220, 5);
}

TEST_F(PrintJobTest, SettingsCarryThePaperToTheNextJob)
{
	PrintRecorder recorder(pdf);
	// Declared outside the block because the message is used after the job that made it is gone.
	BMessage* kept = nullptr;
	{
		BPrintJob setup("setup");
		ASSERT_EQ(setup.ConfigPage(), B_OK);
		kept = setup.Settings();
	}
	// Paper and margins get unusual values, so that a job falling back on its defaults could not
	// pass. The margins are 10 at the sides and 20 at the top and bottom.
	kept->ReplaceRect("paper", BRect(0, 0, 400, 300));
	kept->ReplaceRect("printable", BRect(10, 20, 390, 280));
	BPrintJob job("again");
	job.SetSettings(kept);
	EXPECT_EQ(job.PaperRect(), BRect(0, 0, 400, 300));
	EXPECT_EQ(job.PrintableRect(), BRect(10, 20, 390, 280));
	std::unique_ptr<BMessage> copy(job.Settings());
	BRect printable;
	ASSERT_EQ(copy->FindRect("printable", &printable), B_OK);
	EXPECT_EQ(printable, BRect(10, 20, 390, 280));
}

TEST_F(PrintJobTest, ACancelledSetupPrintsNothing)
{
	// With false the recorder cancels the dialogs. Both calls report that, and no file may appear
	// at the path.
	PrintRecorder recorder(pdf, false);
	BPrintJob job("cancelled");
	EXPECT_EQ(job.ConfigPage(), B_CANCELED);
	EXPECT_EQ(job.ConfigJob(), B_CANCELED);
	EXPECT_FALSE(std::filesystem::exists(pdf));
}

} // namespace
