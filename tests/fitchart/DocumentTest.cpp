// fitchart's documents on real files, printouts read back from PDF, the
// export from the File menu, and the preferences kept between runs.
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/fitchart/FitchartTestUtil.h"

#include "tests/common/ExportDialogs.h"

#include <QImage>

#include "graph/SetPalette.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BTextControl.h"
#include "platform/storage/BNode.h"
#include "platform/storage/BNodeInfo.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotFileSide.h"
#include "plotwindow/PlotMenus.h"
#include "plotwindow/RecentFiles.h"
#include "services/AppServices.h"
#include "services/KUPrefFile.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PanelReplies.h"
#include "tests/common/PdfPages.h"
#include "tests/common/Recorders.h"
#include "tests/common/SameSets.h"
#include "tests/common/TempFolder.h"

namespace {

// Drives fitchart's window inside the test process: data sets go in as messages, file panel
// replies and file refs follow, and the results are read from the window, the saved files, a PDF
// and an exported image. Tests that check what outlasts a run close the window, delete the
// application and build a new one on the same folders. The rows made here feed the sets and zigzag
// around y = 3x, one above for even i and one below for odd i: (0, 1), (1, 2), (2, 7), (3, 8).
std::vector<Row> Line(int count)
{
	std::vector<Row> rows;
	for (int i = 0; i < count; i++)
		rows.push_back({{float(i), 3.0f * i + (i % 2 == 0 ? 1.0f : -1.0f)}});
	return rows;
}

class DocumentTest : public AppTest
{
protected:
	// Asks the current window at each call, because some tests replace the application and its
	// window, and a pointer kept from before would then dangle.
	PlotFileSide* Files() { return window->FileSide(); }
	TempFolder folder;
};

// Saved typed as fitchart's document; opened into a window with one set, its
// two sets make three and the title stays.
TEST_F(DocumentTest, SavedSetsOpenAgainBesideThoseShown)
{
	Send(DataSets({MakePairs(Line(5), "A"), MakePairs(Line(7), "B")}));
	ToWindow(SaveReply(folder.Path(), "two.qvregr"));
	EXPECT_STREQ(Files()->DocumentName(), "two.qvregr");
	BNode node((folder / "two.qvregr").c_str());
	BNodeInfo info(&node);
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "application/x-zoziraze-native");
	ASSERT_EQ(info.GetPreferredApp(text), B_OK);
	EXPECT_STREQ(text, "application/x-KT.Quorvel.Plot.2D");
	BMessage saved;
	ASSERT_TRUE(ReadMessageFile(folder / "two.qvregr", &saved));
	// ArchiveAll hands over a message that the test must delete. Comparing the flattened bytes
	// shows that the file holds the same archive the window gives, with nothing added or lost.
	std::unique_ptr<BMessage> archived(window->ArchiveAll());
	EXPECT_EQ(FlatBytes(saved), FlatBytes(*archived));

	// The window goes first, then the application. With a new one in their place, the sets opened
	// below can come from the file alone.
	CloseWindow(window);
	delete app;
	app = new QVRegression;
	window = app->Window();
	Send(DataSets({MakePairs(Line(4), "Shown")}));
	ToWindow(Refs(folder.Path(), {"two.qvregr"}));
	ASSERT_EQ(app->NumSets(), 3);
	// The set already shown keeps index 0, so A and B from the file follow at 1 and 2. B is
	// recognised by its seven points.
	EXPECT_STREQ(app->DataSet(2)->SetName(), "B");
	EXPECT_EQ(Regression(2)->PointsIn(), 7);
	EXPECT_STREQ(window->Title(), "Shown");
	EXPECT_EQ(window->DisplayFrame()->CountDisplays(), 3);
}

// Saved as a version-2 data file and opened again, a set keeps its records
// and statuses, and so its regression: the suppressed and the deleted records
// stay out of it, the marked one in.
TEST_F(DocumentTest, ASetSavedAsADataFileOpensWithTheSameRegression)
{
	std::vector<Row> rows = Line(9);
	rows[2].status = eDataSuppressed;
	rows[5].status = eDataDeleted;
	rows[7].status = eDataMarked;
	rows[7].mark = {0, 0, 255, 0};
	rows[3].values[1] = 100;
	rows[3].status = eDataSuppressed;
	Send(DataSets({MakePairs(rows, "Line")}));
	ToWindow(SaveReply(folder.Path(), "line.qvd2"));
	EXPECT_FALSE(Files()->IsChanged());

	ToWindow(Refs(folder.Path(), {"line.qvd2"}));
	ASSERT_EQ(app->NumSets(), 2);
	ExpectSameSet(*app->DataSet(1), *app->DataSet(0));
	const KSLinearRegr* shown = Regression(0);
	const KSLinearRegr* read = Regression(1);
	EXPECT_EQ(read->PointsIn(), 6);
	EXPECT_EQ(read->PointsIn(), shown->PointsIn());
	EXPECT_EQ(read->RegressionSlope(), shown->RegressionSlope());
	EXPECT_EQ(read->RegressionIntercept(), shown->RegressionIntercept());
	EXPECT_EQ(read->CorrelRValue(), shown->CorrelRValue());
	EXPECT_EQ(read->MeanY(), shown->MeanY());
}

TEST_F(DocumentTest, ADocumentStopsAtItsFirstEntryThatIsNotADataSet)
{
	BMessage document = DataSets({MakePairs(Line(3)), MakePairs(Line(4))});
	BMessage archive, other;
	document.FindMessage("qvdataset", 1, &archive);
	other.AddString("class", "Nothing");
	// The entries are a data set, a message of an unknown class, and another data set. The third
	// is good in itself, so a count of one shows that reading stops at the bad entry instead of
	// skipping it.
	BMessage mixed('QVda');
	document.FindMessage("qvdataset", 0, &archive);
	mixed.AddMessage("qvdataset", &archive);
	mixed.AddMessage("qvdataset", &other);
	document.FindMessage("qvdataset", 1, &archive);
	mixed.AddMessage("qvdataset", &archive);
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "mixed.qvregr", mixed, QVRegrWindow::kProgram),
	          B_OK);
	ToWindow(Refs(folder.Path(), {"mixed.qvregr"}));
	EXPECT_EQ(app->NumSets(), 1);
}

// From the desktop a document is data sent: its sets, named in the title.
// Only the first file counts; a freqchart document is refused.
TEST_F(DocumentTest, DesktopDocumentsSetTheTitle)
{
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "desk.qvregr",
	                       DataSets({MakePairs(Line(3), "Left"), MakePairs(Line(4), "Right")}),
	                       QVRegrWindow::kProgram),
	          B_OK);
	ASSERT_TRUE(WriteFile(folder / "data.qvregr", ReadFile(folder / "desk.qvregr")));
	BMessage refs = Refs(folder.Path(), {"desk.qvregr", "data.qvregr"});
	app->RefsReceived(&refs);
	ProcessEvents();
	EXPECT_EQ(app->NumSets(), 2);
	EXPECT_STREQ(window->Title(), "Left+Right");
	EXPECT_STREQ(Files()->DocumentName(), "Untitled");

	const SPlotProgram freqchart = {"application/x-ruvazoze-native",
	                                "application/x-KT.Quorvel.Plot.Dist", "ruvazoze.prf", "x"};
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "dist.qvdist", DataSets({MakePairs(Line(3))}),
	                       freqchart),
	          B_OK);
	AlertRecorder alerts;
	BMessage other = Refs(folder.Path(), {"dist.qvdist"});
	app->RefsReceived(&other);
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].title, "fAlert");
	EXPECT_EQ(alerts.alerts[0].text, "Can't Open This Type Of File: dist.qvdist (its type is "
	                                 "application/x-ruvazoze-native, not a document this "
	                                 "program opens)");
	EXPECT_EQ(app->NumSets(), 2);
}

// Two pages under the job "Regr Plot": the plot, then every set's table;
// the footer names the sets on both.
TEST_F(DocumentTest, APrintoutHasThePlotAndTheTables)
{
	Send(DataSets({MakePairs(Line(6), "A"), MakePairs(Line(4), ""), MakePairs(Line(8), "C")}));
	std::string pdf = folder / "print.pdf";
	PrintRecorder printer(pdf);
	// Kept to show that printing leaves the plot on screen at its own size.
	BRect plot = window->Plot()->Bounds();
	Command(kMsgPrint);
	ASSERT_EQ(printer.dialogs.size(), 2u);
	EXPECT_EQ(printer.dialogs[0].jobName, "Regr Plot");
	EXPECT_EQ(window->Plot()->Bounds(), plot);
	ASSERT_EQ(PdfPageCount(pdf), 2);
	for (int page : {1, 2}) {
		std::string text = PdfText(pdf, page);
		EXPECT_NE(text.find("File: A + No Name + C - Printed: "), std::string::npos) << text;
		// A page counts as having the tables when the headings of the first and last sets and C's
		// total of 8 points are found together. The comparison below wants that on page 2 and not
		// on page 1.
		bool tables = text.find("Regression Data For: A") != std::string::npos &&
		              text.find("Regression Data For: C") != std::string::npos &&
		              text.find("8 Total Data Points Used In Calculations") != std::string::npos;
		EXPECT_EQ(tables, page == 2) << text;
	}
}

// Export… asks the size in the same dialog as freqchart's, proposing the
// plot's own, and writes the plot at the size typed.
TEST_F(DocumentTest, ExportFromTheFileMenuIsWrittenAtTheSizeTyped)
{
	Send(DataSets({MakePairs(Line(6), "A")}));
	const BRect plot = window->Plot()->Bounds();
	{
		// Answers the file panel with this path. The block ends the recorder's life before the
		// size dialog is looked for.
		FilePanelRecorder panels({folder / "fit.png"});
		Command(kMsgExport);
	}
	std::vector<PlotExportDialog*> dialogs = ExportDialogs();
	ASSERT_EQ(dialogs.size(), 1u);
	// A BRect's width is right minus left, while both edge pixels belong to it, so the size in
	// pixels is one more: 0 to 299 has width 299 and covers 300 pixels.
	EXPECT_EQ(dialogs[0]->TextControl()->Text(),
	          std::to_string(int(plot.Width()) + 1) + "x" + std::to_string(int(plot.Height()) + 1));
	TypeSize(dialogs[0], "320x240");
	EXPECT_TRUE(ExportDialogs().empty());
	EXPECT_EQ(QImage(QString::fromStdString(folder / "fit.png")).size(), QSize(320, 240));
	EXPECT_EQ(window->Plot()->Bounds(), plot);
}

TEST_F(DocumentTest, TheWindowPlaceAndDataFolderOutliveTheProgram)
{
	// A window's looper has to be locked while another thread changes it.
	window->Lock();
	window->MoveTo(BPoint(140, 160));
	window->Unlock();
	Send(DataSets({MakePairs(Line(3))}));
	// Saving here is also what makes this folder the data folder that the next run must remember.
	ToWindow(SaveReply(folder.Path(), "kept.qvregr"));
	CloseWindow(window);
	delete app;
	// Looked for after the window and the application are gone and before a new one starts, so the
	// file was written by the first run.
	EXPECT_TRUE(Exists(folders.ConfigFolder() + "/Quorvel_Prefs/zoziraze.prf"));

	app = new QVRegression;
	window = app->Window();
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(140, 160));
	EXPECT_STREQ(Files()->DataDirectory().Path(), folder.Path().c_str());
}

} // namespace

// Each set takes the next colour and mark of the palette unless its sender
// gave a look; what the user chose in a box is saved beside the sets and
// comes back on opening, while a document without looks (as older ones are)
// opens with the palette's.
TEST_F(DocumentTest, SetsTakeThePalettesLooksAndDocumentsKeepTheChosenOnes)
{
	BMessage sent = DataSets({MakePairs(Line(5), "A"), MakePairs(Line(6), "B")});
	AddSetLooks({SSetLook(), {0x11223344, std::nullopt, std::nullopt}}, &sent);
	Send(sent);
	Send(DataSets({MakePairs(Line(7), "C")}));
	ASSERT_EQ(app->NumSets(), 3);
	EXPECT_EQ(app->DisplayData(0)->DataColor(), SetPalette::Color(0));
	EXPECT_EQ(app->DisplayData(0)->PlotMark(), SetPalette::Mark(0));
	// The sender's colour, the palette's mark.
	EXPECT_EQ(ColorToValue(app->DisplayData(1)->DataColor()), 0x11223344);
	EXPECT_EQ(app->DisplayData(1)->PlotMark(), SetPalette::Mark(1));
	EXPECT_EQ(app->DisplayData(2)->DataColor(), SetPalette::Color(2));
	EXPECT_NE(SetPalette::Mark(2), SetPalette::Mark(0));

	BMessage chosen(kMsgSetDisplay);
	chosen.AddInt64(kDisplaySetField, app->DataSet(2)->Key());
	chosen.AddInt32(kMarkColorField, 0x00FF00FF);
	chosen.AddInt16(kDisplayMarkField, eMarkLargeCircle);
	chosen.AddInt16(kLineKindField, ePointToPoint);
	Send(chosen);
	ToWindow(SaveReply(folder.Path(), "looks.qvregr"));
	BMessage saved;
	ASSERT_TRUE(ReadMessageFile(folder / "looks.qvregr", &saved));
	ASSERT_EQ(SetLooksOf(saved).size(), 3u);

	auto reopen = [&](const char* name) {
		CloseWindow(window);
		delete app;
		app = new QVRegression;
		window = app->Window();
		ToWindow(Refs(folder.Path(), {name}));
	};
	reopen("looks.qvregr");
	ASSERT_EQ(app->NumSets(), 3);
	EXPECT_EQ(ColorToValue(app->DisplayData(1)->DataColor()), 0x11223344);
	QVRegrData* third = app->DisplayData(2);
	EXPECT_EQ(ColorToValue(third->DataColor()), 0x00FF00FF);
	EXPECT_EQ(third->PlotMark(), eMarkLargeCircle);
	EXPECT_EQ(third->LineType(), ePointToPoint);

	saved.RemoveName(kSetLookField);
	ASSERT_TRUE(WriteMessageFile(folder / "older.qvregr", saved));
	reopen("older.qvregr");
	ASSERT_EQ(app->NumSets(), 3);
	for (long i = 0; i < 3; i++) {
		EXPECT_EQ(app->DisplayData(int16(i))->DataColor(), SetPalette::Color(i)) << i;
		EXPECT_EQ(app->DisplayData(int16(i))->LineType(), eRegressionLine) << i;
	}
}

// A document saved or opened goes to the top of the desktop's recently-used
// list, in the form other programs read, beside what they put there; File ▸
// Open Recent offers the program's documents from it, newest first, and its
// item opens the file as Open… does.
TEST_F(DocumentTest, OpenRecentOffersTheDocumentsTheDesktopListsLast)
{
	const std::string list = RecentFilesPath();
	ASSERT_EQ(list.rfind(getenv("XDG_DATA_HOME"), 0), 0u) << list;
	const std::string other = (folder / "notes.txt");
	ASSERT_TRUE(WriteFile(other, "notes"));
	ASSERT_EQ(AddRecentFile(other, "text/plain", "editor"), B_OK);

	Send(DataSets({MakePairs(Line(5), "A")}));
	ToWindow(SaveReply(folder.Path(), "first.qvregr"));
	ToWindow(SaveReply(folder.Path(), "second.qvregr"));
	const std::string xbel = ReadFile(list);
	for (const char* part :
	     {"xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"",
	      "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"",
	      "<mime:mime-type type=\"application/x-zoziraze-native\"/>", "<bookmark:application ",
	      "name=\"fitchart\"", "exec=\"'fitchart %u'\"", "count=\"1\"", "text/plain",
	      "name=\"editor\""})
		EXPECT_NE(xbel.find(part), std::string::npos) << part << "\n" << xbel;
	EXPECT_NE(xbel.find("href=\"file://" + folder / "second.qvregr" + "\""), std::string::npos)
	    << xbel;

	window->MenusBeginning();
	BMenu* recent = Bar()->FindItem("Open Recent")->Submenu();
	ASSERT_EQ(recent->CountItems(), 2) << "the editor's file is not fitchart's";
	EXPECT_EQ(recent->ItemAt(0)->Label(), folder / "second.qvregr");
	EXPECT_EQ(recent->ItemAt(1)->Label(), folder / "first.qvregr");

	ToWindow(*recent->ItemAt(1)->Message());
	EXPECT_EQ(app->NumSets(), 2);
	EXPECT_STREQ(Files()->DocumentName(), "first.qvregr");
	window->MenusBeginning();
	EXPECT_EQ(std::string(recent->ItemAt(0)->Label()), folder / "first.qvregr");
	// A file gone from the disk is not offered the next time the list is read.
	unlink((folder / "second.qvregr").c_str());
	ToWindow(SaveReply(folder.Path(), "third.qvregr"));
	ASSERT_EQ(recent->CountItems(), 2);
	EXPECT_EQ(recent->ItemAt(0)->Label(), folder / "third.qvregr");
	EXPECT_EQ(recent->ItemAt(1)->Label(), folder / "first.qvregr");
}

// Data ▸ Remove Set names each set; its item takes that set and its box away,
// the plot is drawn without it and the document is changed.
TEST_F(DocumentTest, RemoveSetTakesTheChosenSetAway)
{
	Send(DataSets({MakePairs(Line(5), "A"), MakePairs(Line(6), "B"), MakePairs(Line(7), "C")}));
	window->MenusBeginning();
	BMenu* remove = Bar()->FindItem("Remove Set")->Submenu();
	ASSERT_EQ(remove->CountItems(), 3);
	EXPECT_STREQ(remove->ItemAt(1)->Label(), "B");
	EXPECT_FALSE(Files()->IsChanged());

	ToWindow(*remove->ItemAt(1)->Message());
	ASSERT_EQ(app->NumSets(), 2);
	EXPECT_STREQ(app->DataSet(0)->SetName(), "A");
	EXPECT_STREQ(app->DataSet(1)->SetName(), "C");
	EXPECT_EQ(Regression(1)->PointsIn(), 7);
	EXPECT_EQ(window->DisplayFrame()->CountDisplays(), 2);
	EXPECT_TRUE(Files()->IsChanged());
	window->MenusBeginning();
	ASSERT_EQ(remove->CountItems(), 2);
	EXPECT_STREQ(remove->ItemAt(1)->Label(), "C");

	ToWindow(*remove->ItemAt(0)->Message());
	ToWindow(*remove->ItemAt(0)->Message());
	EXPECT_EQ(app->NumSets(), 0);
	window->MenusBeginning();
	EXPECT_FALSE(Bar()->FindItem("Remove Set")->IsEnabled());
}
