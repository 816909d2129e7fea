// Plot documents on real files: saving without losing the old document,
// opening, the question before losing changes, the footer and preferences.
#include <optional>
#include <regex>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/freqchart/AppFixture.h"

#include "platform/interface/BFilePanel.h"
#include "platform/interface/BPrintJob.h"
#include "platform/storage/BNode.h"
#include "platform/storage/BNodeInfo.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotFileSide.h"
#include "plotwindow/PlotMenus.h"
#include "tests/common/DataFileBytes.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PanelReplies.h"
#include "tests/common/PdfPages.h"
#include "tests/common/Programs.h"
#include "tests/common/SameSets.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WriteFaults.h"

namespace {

// These tests save plot documents, which are BMessages holding one "qvdataset" archive per set,
// and check the bytes on disk, the sets in the application and the alerts shown. Most drive the
// window's file side with the messages a file panel would send; a few call SaveDocument or
// FooterText directly. An AlertRecorder has to exist before the step whose alert it is to catch.
const SPlotProgram kProgram = {"application/x-ruvazoze-native",
                               "application/x-KT.Quorvel.Plot.Dist", "ruvazoze.prf", "Dist Plot"};

// The last sample is the set's index, so no two sets are alike: Document(3) holds 1 2 3 0, then 1
// 2 3 1, then 1 2 3 2.
BMessage Document(int sets)
{
	BMessage document('QVda');
	for (int i = 0; i < sets; i++) {
		std::unique_ptr<QVData> data(MakeSample({1, 2, 3, float(i)}));
		BMessage archive;
		data->Archive(&archive, true);
		document.AddMessage("qvdataset", &archive);
	}
	return document;
}

TEST(DocumentTest, AShorterDocumentReplacesALongerOneWhole)
{
	// This test runs without the application fixture, so it registers the classes itself before
	// any set is archived.
	RegisterDataModelClasses();
	TempFolder folder;
	std::string path = folder.Path() + "/plot.qvdist";
	// Three sets come first so that the one-set document is shorter: written over the old bytes
	// without truncation, it would keep their tail and fail the byte comparison.
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "plot.qvdist", Document(3), kProgram), B_OK);
	// The mode belongs to the file being replaced, so a save that puts a new file under the name
	// has to carry it over.
	chmod(path.c_str(), 0640);
	BMessage shorter = Document(1);
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "plot.qvdist", shorter, kProgram), B_OK);
	EXPECT_EQ(ReadFile(path), FlatBytes(shorter));
	EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"plot.qvdist"});
	struct stat info;
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0640u);

	// The type and the preferred application are kept with the node and not in its contents, so
	// the byte comparison above can't vouch for them.
	BNode node(path.c_str());
	BNodeInfo nodeInfo(&node);
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(nodeInfo.GetType(text), B_OK);
	EXPECT_STREQ(text, kProgram.documentType);
	ASSERT_EQ(nodeInfo.GetPreferredApp(text), B_OK);
	EXPECT_STREQ(text, kProgram.signature);
	BMessage read;
	ASSERT_EQ(ReadDocument(entry_ref(folder.Path().c_str(), "plot.qvdist"), &read), B_OK);
	EXPECT_EQ(FlatBytes(read), FlatBytes(shorter));
}

class FileSideTest : public AppTest
{
protected:
	PlotFileSide* Files() { return window->FileSide(); }
	BMessage Refs(const std::string& directory, const std::string& name)
	{
		// The leading :: is needed: unqualified, the name would find this method, which accepts
		// {name} as a string too, and it would call itself without end.
		return ::Refs(directory, {name});
	}

	TempFolder folder;
};

TEST_F(FileSideTest, SaveAsAndOpenRoundTripTheSetsWithTheirMarks)
{
	Send(DataSets({MakeSample({1, 2, 3, 4}), MakeSample({5, 6, 7})}));
	QVData* first = app->Sets().DataSet(0);
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", eDataMarked);
	marks.AddInt32("mkcolor", 0x0000FF00);
	marks.AddInt64("reckeys", first->DataRecord(1)->Key());
	Send(marks);
	ASSERT_TRUE(Files()->IsChanged());

	ToWindow(SaveReply(folder.Path(), "two.qvdist"));
	EXPECT_FALSE(Files()->IsChanged());
	EXPECT_STREQ(Files()->DocumentName(), "two.qvdist");
	EXPECT_STREQ(Files()->DataDirectory().Path(), folder.Path().c_str());

	// Opened into a window that shows two sets already: four, all recalculated,
	// the title unchanged and the marked record still marked blue.
	std::string title = window->Title();
	ToWindow(Refs(folder.Path(), "two.qvdist"));
	ASSERT_EQ(app->Sets().NumSets(), 4);
	EXPECT_EQ(window->Title(), title);
	EXPECT_EQ(app->Sets().DisplayData(3)->DistributionData()->Points(), 3);
	QVDataRec* record = app->Sets().DataSet(2)->DataRecord(1);
	EXPECT_EQ(record->DataStatus(), eDataMarked);
	EXPECT_EQ(record->MarkColor().blue, 255);
}

// Saved as a name that is a link, the document replaces the file the link
// names, in that file's folder; the link stays a link.
TEST_F(FileSideTest, SaveAsThroughALinkReplacesTheFileItNames)
{
	ASSERT_EQ(mkdir((folder / "kept").c_str(), 0755), 0);
	ASSERT_TRUE(WriteFile(folder / "kept/real.qvdist", "old"));
	ASSERT_EQ(symlink("kept/real.qvdist", (folder / "plot.qvdist").c_str()), 0);
	Send(DataSets({MakeSample({1, 2, 3, 4})}));
	ToWindow(SaveReply(folder.Path(), "plot.qvdist"));
	struct stat info;
	ASSERT_EQ(lstat((folder / "plot.qvdist").c_str(), &info), 0);
	EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link became a plain file";
	BMessage saved;
	ASSERT_TRUE(ReadMessageFile(folder / "kept/real.qvdist", &saved));
	EXPECT_EQ(saved.what, uint32(kMsgDataSets));
	EXPECT_EQ(EntriesIn(folder / "kept"), std::vector<std::string>{"real.qvdist"});
	EXPECT_FALSE(Files()->IsChanged());
}

// A document whose sets refused records opens what could be read and says
// how many records of which set could not be, and the window's document is
// changed: saving it is asked for knowingly. Opened from the desktop it says
// so too.
TEST_F(FileSideTest, ADamagedDocumentSaysWhatCouldNotBeRead)
{
	BMessage document = Document(2);
	ASSERT_TRUE(DamageRecord(&document, 1, 2));
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "damaged.qvdist", document, kProgram), B_OK);
	AlertRecorder alerts;
	ToWindow(Refs(folder.Path(), "damaged.qvdist"));
	ASSERT_EQ(app->Sets().NumSets(), 2);
	EXPECT_EQ(app->Sets().DataSet(1)->NumRecords(), 3);
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].title, "ReadError");
	EXPECT_EQ(alerts.alerts[0].text.rfind("Not All Of The File Named damaged.qvdist Could Be "
	                                      "Read:\nset 2 (\"Trial\"): 1 of 4 records could not be "
	                                      "read: record 2 ",
	                                      0),
	          0u)
	    << alerts.alerts[0].text;
	EXPECT_TRUE(Files()->IsChanged());

	Files()->SetChanged(false);
	alerts.alerts.clear();
	BMessage desktop = ::Refs(folder.Path(), {"damaged.qvdist"});
	app->RefsReceived(&desktop);
	ProcessEvents();
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_NE(alerts.alerts[0].text.find("damaged.qvdist"), std::string::npos);
	EXPECT_TRUE(Files()->IsChanged());

	// A whole document says nothing.
	alerts.alerts.clear();
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "whole.qvdist", Document(1), kProgram), B_OK);
	ToWindow(Refs(folder.Path(), "whole.qvdist"));
	EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(FileSideTest, ADocumentStopsAtItsFirstEntryThatIsNotADataSet)
{
	BMessage document = Document(1);
	BMessage other;
	other.AddString("class", "Nothing");
	document.AddMessage("qvdataset", &other);
	BMessage third = Document(1);
	BMessage archive;
	third.FindMessage("qvdataset", 0, &archive);
	document.AddMessage("qvdataset", &archive);
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "mixed.qvdist", document, kProgram), B_OK);
	AlertRecorder alerts;
	ToWindow(Refs(folder.Path(), "mixed.qvdist"));
	EXPECT_EQ(app->Sets().NumSets(), 1);
	// What is left out is said.
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].text, "Not All Of The File Named mixed.qvdist Could Be Read:\n"
	                                 "entry 2 is not a data set\n"
	                                 "1 entry after it is left out");
	EXPECT_TRUE(Files()->IsChanged());
}

// A document cut short, bytes that are no message, a message of no set, a
// file that is gone: each adds nothing, and the alert names the file and
// says why. None becomes the window's document.
TEST_F(FileSideTest, ADocumentThatCannotBeOpenedAddsNothingAndSaysWhy)
{
	const std::string whole = FlatBytes(Document(2));
	const std::string unread = "it does not read as a plot document: it is cut short or damaged";
	// A "qvdataset" that is no set: of another class, or with a class that is
	// no string.
	BMessage axis('QVda'), numbered('QVda');
	BMessage axisArchive, numberArchive;
	axisArchive.AddString("class", "KGGraphAxis");
	axis.AddMessage("qvdataset", &axisArchive);
	numberArchive.AddInt32("class", 7);
	numberArchive.AddString("class", "QVData");
	numbered.AddMessage("qvdataset", &numberArchive);
	const struct
	{
		const char* name;
		std::optional<std::string> bytes;
		std::string why;
	} cases[] = {
	    {"cut.qvdist", whole.substr(0, whole.size() / 2), unread},
	    {"junk.qvdist", std::string("junk"), unread},
	    {"empty.qvdist", std::string(), unread},
	    {"other.qvdist", FlatBytes(BMessage('keep')), unread},
	    {"none.qvdist", FlatBytes(BMessage('QVda')), "it holds no data set"},
	    {"axis.qvdist", FlatBytes(axis), "it holds no data set"},
	    {"numbered.qvdist", FlatBytes(numbered), "it holds no data set"},
	    {"nosuch.qvdist", std::nullopt, "No such file or directory"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		if (c.bytes) {
			ASSERT_TRUE(WriteFile(folder / c.name, *c.bytes));
		}
		AlertRecorder alerts;
		ToWindow(Refs(folder.Path(), c.name));
		EXPECT_EQ(app->Sets().NumSets(), 0);
		ASSERT_EQ(alerts.alerts.size(), 1u);
		EXPECT_EQ(alerts.alerts[0].title, "OFile");
		EXPECT_EQ(alerts.alerts[0].text,
		          std::string("Can't Open This File: ") + c.name + " (" + c.why + ")");
		EXPECT_STRNE(Files()->DocumentName(), c.name);
	}
}

TEST_F(FileSideTest, WhatCannotBeOpenedOrSavedIsSaidInAnAlert)
{
	AlertRecorder alerts;
	std::string data = folder.Path() + "/table.qvdata";
	FILE* file = fopen(data.c_str(), "w");
	fputs("not a plot", file);
	fclose(file);
	ToWindow(Refs(folder.Path(), "table.qvdata"));
	ToWindow(SaveReply(folder.Path() + "/gone", "plot.qvdist"));
	ToWindow(SaveReply(folder.Path(), std::string(64, 'n')));
	ASSERT_EQ(alerts.alerts.size(), 3u);
	EXPECT_EQ(alerts.alerts[0].title, "TFile");
	EXPECT_EQ(alerts.alerts[0].text,
	          "Can't Open This File Type: table.qvdata (its type is application/x-quorvel-native, "
	          "not a document this program opens)");
	EXPECT_EQ(alerts.alerts[1].title, "FileError");
	EXPECT_EQ(alerts.alerts[1].text, "The File Named plot.qvdist Could Not Be Saved: " +
	                                     std::string(strerror_status(B_ENTRY_NOT_FOUND)) + ".");
	EXPECT_EQ(alerts.alerts[2].text, "The File Named " + std::string(64, 'n') +
	                                     " Could Not Be Saved: the name is longer than 63 bytes.");
	EXPECT_EQ(app->Sets().NumSets(), 0);
	EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"table.qvdata"});
}

// A save that fails at any of its writes, flushes and renames, with a full
// disk or an I/O error, leaves the old document as it was and nothing beside
// it, says so in the alert with the system's reason, and leaves the window's
// changes unsaved. The
// folder's flush comes after the rename: the name holds the whole new
// document then.
TEST_F(FileSideTest, AFailedSaveKeepsTheOldDocumentAndSaysSo)
{
	std::string path = folder / "plot.qvdist";
	BMessage old = Document(2);
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "plot.qvdist", old, kProgram), B_OK);
	std::string oldBytes = ReadFile(path);
	Send(DataSets({MakeSample({1, 2, 3, 4})}));
	TempFolder elsewhere;
	ToWindow(SaveReply(elsewhere.Path(), "plot.qvdist"));
	std::string newBytes = ReadFile(elsewhere / "plot.qvdist");
	ASSERT_NE(newBytes, oldBytes);
	AlertRecorder alerts;
	long calls = WalkWriteFaults(
	    folder.Path(),
	    [&] {
		    ASSERT_TRUE(WriteFile(path, oldBytes));
		    alerts.alerts.clear();
		    Files()->SetChanged(true);
	    },
	    [&] { ToWindow(SaveReply(folder.Path(), "plot.qvdist")); },
	    [&](const std::string& failed) {
		    bool afterRename = failed == "fsync of " + folder.Path();
		    EXPECT_TRUE(ReadFile(path) == (afterRename ? newBytes : oldBytes))
		        << "the name holds neither the old document nor the whole new one";
		    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"plot.qvdist"});
		    ASSERT_EQ(alerts.alerts.size(), 1u);
		    EXPECT_EQ(alerts.alerts[0].title, "FileError");
		    const std::string text = alerts.alerts[0].text;
		    EXPECT_TRUE(text == "The File Named plot.qvdist Could Not Be Saved: " +
		                            std::string(strerror(ENOSPC)) + "." ||
		                text == "The File Named plot.qvdist Could Not Be Saved: I/O error.")
		        << text;
		    EXPECT_TRUE(Files()->IsChanged());
	    });
	EXPECT_GE(calls, 3) << "the bytes, their flush and the rename";
	std::string missing = folder / "gone";
	EXPECT_NE(SaveDocument(missing.c_str(), "plot.qvdist", old, kProgram), B_OK);
}

// A set with records of every status, named and coloured, saved through the
// save panel's second kind as a data file.
BMessage MarkedSets()
{
	QVData* marked = MakeSet(2, {{{1, 10}},
	                             {{2, 20}, eDataMarked, {0, 0, 255, 0}},
	                             {{3, 30}, eDataSuppressed},
	                             {{4, 40}, eDataDeleted},
	                             {{9, 70}},
	                             {{5, 50}, eDataMarked, {255, 0, 0, 0}}});
	marked->DataRecord(0)->SetRecordName("first");
	marked->DataRecord(5)->SetRecordName("fourteen bytes");
	return DataSets({marked, MakeSample({5, 6, 7})});
}

// Saved as a version-2 data file, the sets open again as they were shown:
// the same records, statuses and figures; the data file becomes the window's
// document, which Save writes as a data file again.
TEST_F(FileSideTest, SetsSavedAsADataFileOpenAgainAsTheyWere)
{
	Send(MarkedSets());
	std::vector<file_panel_record> panels;
	set_file_panel_hook([&](const file_panel_record& panel) {
		panels.push_back(panel);
		return std::vector<std::string>{folder / "sets.qvd2"};
	});
	ToWindow(BMessage(kMsgSaveDocumentAs));
	set_file_panel_hook(nullptr);
	ASSERT_EQ(panels.size(), 1u);
	EXPECT_EQ(panels[0].moreFilters, std::vector<std::string>{"Data files (*.qvd2)"});
	EXPECT_FALSE(Files()->IsChanged());
	EXPECT_STREQ(Files()->DocumentName(), "sets.qvd2");
	EXPECT_EQ(ReadFile(folder / "sets.qvd2").substr(0, 4), "2vFD");
	BNode node((folder / "sets.qvd2").c_str());
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetType(type), B_OK);
	EXPECT_STREQ(type, kDataFileType);

	Files()->SetChanged(true);
	ToWindow(BMessage(kMsgSaveDocument));
	EXPECT_FALSE(Files()->IsChanged());
	EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"sets.qvd2"});

	ToWindow(Refs(folder.Path(), "sets.qvd2"));
	ASSERT_EQ(app->Sets().NumSets(), 4);
	for (long set = 0; set < 2; set++) {
		SCOPED_TRACE("set " + std::to_string(set));
		ExpectSameSet(*app->Sets().DataSet(set + 2), *app->Sets().DataSet(set));
		const KSDistribution* shown = app->Sets().DisplayData(set)->DistributionData();
		const KSDistribution* read = app->Sets().DisplayData(set + 2)->DistributionData();
		EXPECT_EQ(read->Points(), shown->Points());
		EXPECT_EQ(read->MeanValue(), shown->MeanValue());
		EXPECT_EQ(read->StdDeviation(), shown->StdDeviation());
		EXPECT_EQ(read->MedianValue(), shown->MedianValue());
	}
	EXPECT_EQ(app->Sets().DisplayData(2)->DistributionData()->Points(), 4)
	    << "the suppressed and the deleted record count again";
}

// A data file's save that fails at any of its writes, flushes and renames
// leaves the old file as it was and nothing beside it, and says why.
TEST_F(FileSideTest, AFailedDataFileSaveKeepsTheOldFileAndSaysSo)
{
	Send(MarkedSets());
	std::string path = folder / "sets.qvd2";
	ASSERT_TRUE(WriteFile(path, "the old file"));
	AlertRecorder alerts;
	long calls = WalkWriteFaults(
	    folder.Path(),
	    [&] {
		    ASSERT_TRUE(WriteFile(path, "the old file"));
		    alerts.alerts.clear();
		    Files()->SetChanged(true);
	    },
	    [&] { ToWindow(SaveReply(folder.Path(), "sets.qvd2")); },
	    [&](const std::string& failed) {
		    if (failed == "fsync of " + folder.Path())
			    EXPECT_EQ(ReadFile(path).substr(0, 4), "2vFD");
		    else
			    EXPECT_EQ(ReadFile(path), "the old file");
		    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"sets.qvd2"});
		    ASSERT_EQ(alerts.alerts.size(), 1u);
		    EXPECT_EQ(alerts.alerts[0].title, "FileError");
		    const std::string text = alerts.alerts[0].text;
		    EXPECT_TRUE(text == "The File Named sets.qvd2 Could Not Be Saved: " +
		                            std::string(strerror(ENOSPC)) + "." ||
		                text == "The File Named sets.qvd2 Could Not Be Saved: I/O error.")
		        << text;
		    EXPECT_TRUE(Files()->IsChanged());
	    });
	EXPECT_GE(calls, 3) << "the bytes, their flush and the rename";
}

TEST_F(FileSideTest, ChangesAreAskedAboutBeforeAnotherDocumentOpens)
{
	EXPECT_EQ(Files()->CheckSave(), PlotFileSide::kGoOn);
	Files()->SetChanged(true);
	struct Case
	{
		// The index of the button pressed, counted as in the list below: 0 is Cancel, 1 Don't
		// Save, 2 Save.
		int32 button;
		PlotFileSide::ECheckSave answer;
	};
	for (Case c : {Case{0, PlotFileSide::kCancel}, Case{1, PlotFileSide::kGoOn},
	               Case{2, PlotFileSide::kSaveFirst}}) {
		AlertRecorder alerts(c.button);
		// The changed flag is set once, before the loop, so CheckSave must leave it set after
		// Cancel and Don't Save, or the next round would raise no alert.
		EXPECT_EQ(Files()->CheckSave(), c.answer);
		ASSERT_EQ(alerts.alerts.size(), 1u);
		EXPECT_EQ(alerts.alerts[0].title, "ChkSave");
		EXPECT_EQ(alerts.alerts[0].text, "Save Changes To The Data?");
		EXPECT_EQ(alerts.alerts[0].buttons,
		          (std::vector<std::string>{"Cancel", "Don't Save", "Save"}));
	}
}

TEST_F(FileSideTest, ClosingTheWindowAsksTheSameQuestion)
{
	Files()->SetChanged(true);
	{
		// The inner block ends this recorder before the next one, with another answer, takes over.
		AlertRecorder cancel(0);
		window->Lock();
		EXPECT_FALSE(window->QuitRequested());
		window->Unlock();
		EXPECT_EQ(cancel.alerts.size(), 1u);
	}
	AlertRecorder dontSave(1);
	window->Lock();
	EXPECT_TRUE(window->QuitRequested());
	// Once Don't Save has been answered, a second request has to agree without asking again: two
	// calls, one alert.
	EXPECT_TRUE(window->QuitRequested());
	window->Unlock();
	EXPECT_EQ(dontSave.alerts.size(), 1u);
}

TEST_F(FileSideTest, ADesktopDocumentAddsItsSetsEachTimeAndSetsTheTitle)
{
	ASSERT_EQ(SaveDocument(folder.Path().c_str(), "one.qvdist",
	                       DataSets({MakeSet(1, {{{1}}, {{2}}, {{3}}}, "Desk")}), kProgram),
	          B_OK);
	BMessage refs = Refs(folder.Path(), "one.qvdist");
	app->RefsReceived(&refs);
	app->RefsReceived(&refs);
	ProcessEvents();
	EXPECT_EQ(app->Sets().NumSets(), 2);
	EXPECT_STREQ(window->Title(), "Desk:/");
	// Not the window's document: a Save As proposes no name from it.
	EXPECT_STREQ(Files()->DocumentName(), "Untitled");

	AlertRecorder alerts;
	FILE* file = fopen((folder.Path() + "/notes.txt").c_str(), "w");
	fputs("text", file);
	fclose(file);
	BMessage other = Refs(folder.Path(), "notes.txt");
	app->RefsReceived(&other);
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].title, "fAlert");
	EXPECT_EQ(alerts.alerts[0].text, "Can't Open This Type Of File: notes.txt (its type is "
	                                 "application/octet-stream, not a document this program "
	                                 "opens)");
}

// The save panel offers the document type first and gives a name chosen
// without an extension the document's; a name with one keeps it.
TEST_F(FileSideTest, SaveAsGivesANameWithoutExtensionTheDocuments)
{
	Send(DataSets({MakeSample({1, 2, 3})}));
	std::vector<file_panel_record> panels;
	std::string answer;
	set_file_panel_hook([&](const file_panel_record& panel) {
		panels.push_back(panel);
		return std::vector<std::string>{answer};
	});
	for (const char* name : {"cars", "cars.old"}) {
		answer = folder / name;
		ToWindow(BMessage(kMsgSaveDocumentAs));
	}
	set_file_panel_hook(nullptr);
	ASSERT_EQ(panels.size(), 2u);
	EXPECT_EQ(panels[0].nameFilter, "freqchart plot documents (*.qvdist)");
	EXPECT_EQ(EntriesIn(folder.Path()), (std::vector<std::string>{"cars.old", "cars.qvdist"}));
	EXPECT_STREQ(Files()->DocumentName(), "cars.old");
}

// A version-2 data file opens as a document of its sets, from File ▸ Open and
// from the desktop, whatever its name; it does not become the window's
// document. One that does not read whole adds nothing and says so.
TEST_F(FileSideTest, AVersion2DataFileOpensAsADocumentOfItsSets)
{
	SDataFileSet set{"Geyser", -1, -1, -1, {{"eruptions"}, {"waiting"}}, {}};
	for (int i = 0; i < 5; i++)
		set.records.push_back(
		    {100 + i, "", 0, {255, 0, 0, 0}, {FloatSlot(float(i)), FloatSlot(1)}});
	const std::string bytes = DataFileBytes({set, set});
	// As qvimport names it, and as upgrader leaves an old file it converted.
	ASSERT_TRUE(WriteFile(folder / "geyser.qvd2", bytes));
	ASSERT_TRUE(WriteFile(folder / "converted.qvdata", bytes));
	AlertRecorder alerts;
	std::vector<file_panel_record> panels;
	set_file_panel_hook([&](const file_panel_record& panel) {
		panels.push_back(panel);
		return std::vector<std::string>{folder / "geyser.qvd2"};
	});
	ToWindow(BMessage(kMsgOpenDocument));
	set_file_panel_hook(nullptr);
	ASSERT_EQ(panels.size(), 1u);
	EXPECT_EQ(panels[0].nameFilter, "freqchart plot documents and data files (*.qvdist *.qvd2)");
	ASSERT_EQ(app->Sets().NumSets(), 2);
	EXPECT_EQ(app->Sets().DisplayData(1)->DistributionData()->Points(), 5);
	EXPECT_EQ(app->Sets().DataSet(0)->DataRecord(4)->Key(), 104);
	EXPECT_STREQ(Files()->DocumentName(), "Untitled");

	BMessage refs = Refs(folder.Path(), "converted.qvdata");
	app->RefsReceived(&refs);
	ProcessEvents();
	EXPECT_EQ(app->Sets().NumSets(), 4);
	EXPECT_STREQ(window->Title(), "Geyser:eruptions/waiting");
	EXPECT_TRUE(alerts.alerts.empty());

	ASSERT_TRUE(WriteFile(folder / "cut.qvd2", bytes.substr(0, bytes.size() - 7)));
	ToWindow(Refs(folder.Path(), "cut.qvd2"));
	BMessage cut = Refs(folder.Path(), "cut.qvd2");
	app->RefsReceived(&cut);
	ProcessEvents();
	EXPECT_EQ(app->Sets().NumSets(), 4);
	ASSERT_EQ(alerts.alerts.size(), 2u);
	for (const auto& alert : alerts.alerts) {
		EXPECT_EQ(alert.title, "OFile");
		EXPECT_EQ(alert.text, "Can't Open This File: cut.qvd2 (it does not read as a version-2 "
		                      "data file: set 1 does not read whole: 77 bytes after its last "
		                      "whole record)");
	}
}

// The File menu's commands through the panels, answered as a user would.
TEST_F(FileSideTest, TheMenusSaveAndOpenThroughThePanels)
{
	Send(DataSets({MakeSample({1, 2, 3})}));
	std::vector<file_panel_record> panels;
	std::string answer = folder / "menu.qvdist";
	// Both panels get the same path, so the open command reads what the save command has just
	// written; the order of the two messages matters.
	set_file_panel_hook([&](const file_panel_record& panel) {
		panels.push_back(panel);
		return std::vector<std::string>{answer};
	});
	ToWindow(BMessage(kMsgSaveDocumentAs));
	ToWindow(BMessage(kMsgOpenDocument));
	ProcessEvents();
	// The hook refers to locals of this test, so it is removed before an ASSERT can return early.
	set_file_panel_hook(nullptr);
	ASSERT_EQ(panels.size(), 2u);
	EXPECT_EQ(panels[0].mode, B_SAVE_PANEL);
	EXPECT_EQ(panels[0].saveText, "Untitled");
	EXPECT_EQ(panels[1].mode, B_OPEN_PANEL);
	EXPECT_TRUE(panels[1].allowsMultipleSelection);
	// The open panel starts where the document was saved.
	EXPECT_EQ(panels[1].directory, folder.Path());
	// One set was sent at the start and the same one was read back from the file.
	EXPECT_EQ(app->Sets().NumSets(), 2);
}

// Printing to a PDF: the plot page and the statistics page, each with the
// footer; the window's plot keeps its size.
TEST_F(FileSideTest, APrintoutHasThePlotAndTheStatisticsOnTwoPages)
{
	// The second set has no name, which the footer shows as "No Name".
	Send(DataSets({MakeSet(1, {{{1}}, {{2}}, {{3}}, {{4}}, {{5}}}, "A"),
	               MakeSet(1, {{{6}}, {{7}}, {{8}}}, "")}));
	std::string pdf = folder / "print.pdf";
	std::vector<print_dialog_record> dialogs;
	set_print_hook([&](const print_dialog_record& dialog) {
		dialogs.push_back(dialog);
		return print_dialog_answer{true, pdf};
	});
	BRect plot = window->Plot()->Bounds();
	ToWindow(BMessage(kMsgPrint));
	set_print_hook(nullptr);
	ASSERT_EQ(dialogs.size(), 2u);
	EXPECT_EQ(dialogs[0].dialog, B_PAGE_SETUP_DIALOG);
	EXPECT_EQ(dialogs[1].dialog, B_JOB_SETUP_DIALOG);
	EXPECT_EQ(window->Plot()->Bounds(), plot);

	std::string info = Capture({"pdfinfo", pdf});
	EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
	for (int page : {1, 2}) {
		// Equal first and last page numbers limit the text to a single page.
		std::string text = Capture({"pdftotext", "-f", std::to_string(page), "-l",
		                            std::to_string(page), "-layout", pdf, "-"});
		EXPECT_NE(text.find("File: A + No Name - Printed: "), std::string::npos) << text;
		bool statistics = text.find("Distribution Data For A") != std::string::npos &&
		                  text.find("Samples: 5") != std::string::npos &&
		                  text.find("Samples: 3") != std::string::npos;
		// Page 2 must hold the heading and both sample counts, 5 and 3; page 1 must lack at least
		// one of them.
		EXPECT_EQ(statistics, page == 2) << text;
	}
}

// A print the user cancels, in the page setup or in the job's dialog, prints
// nothing and leaves the window unlocked.
TEST_F(FileSideTest, ACancelledPrintLeavesTheWindowUnlocked)
{
	Send(DataSets({MakeSample({1, 2, 3})}));
	for (print_dialog cancelled : {B_PAGE_SETUP_DIALOG, B_JOB_SETUP_DIALOG}) {
		SCOPED_TRACE(cancelled == B_PAGE_SETUP_DIALOG ? "page setup" : "job setup");
		std::string pdf = folder / "print.pdf";
		int dialogs = 0;
		set_print_hook([&](const print_dialog_record& dialog) {
			dialogs++;
			return print_dialog_answer{dialog.dialog != cancelled, pdf};
		});
		ToWindow(BMessage(kMsgPrint));
		set_print_hook(nullptr);
		EXPECT_GT(dialogs, 0);
		EXPECT_EQ(window->CountLocks(), 0);
		EXPECT_FALSE(Exists(pdf));
	}
}

// Six sets' statistics fill more than a page: they go on over the pages
// after it, every table whole and above its page's footer, in the sets'
// order, and every page has the footer.
TEST_F(FileSideTest, StatisticsThatFillAPageGoOnOverTheNext)
{
	Send(DataSets({MakeSet(1, {{{1}}, {{2}}, {{3}}}, "S1"), MakeSet(1, {{{2}}, {{3}}, {{4}}}, "S2"),
	               MakeSet(1, {{{3}}, {{4}}, {{5}}}, "S3"), MakeSet(1, {{{4}}, {{5}}, {{6}}}, "S4"),
	               MakeSet(1, {{{5}}, {{6}}, {{7}}}, "S5"),
	               MakeSet(1, {{{6}}, {{7}}, {{8}}}, "S6")}));
	std::string pdf = folder / "print.pdf";
	{
		PrintRecorder printer(pdf);
		ToWindow(BMessage(kMsgPrint));
	}
	const int pages = PdfPageCount(pdf);
	EXPECT_GE(pages, 3);
	std::vector<std::string> headings;
	const std::regex heading(R"(Distribution Data For (S\d))");
	for (int page = 1; page <= pages; page++) {
		const std::string text = PdfText(pdf, page);
		EXPECT_NE(text.find("File: S1 + S2 + S3 + S4 + S5 + S6 - Printed: "), std::string::npos)
		    << "page " << page << "\n"
		    << text;
		size_t before = headings.size();
		for (std::sregex_iterator it(text.begin(), text.end(), heading), end; it != end; ++it)
			headings.push_back((*it)[1]);
		EXPECT_EQ(headings.size() > before, page > 1) << "page " << page << "\n" << text;

		// Everything but the footer's line lies above it.
		std::vector<SPdfWord> words = PdfWords(pdf, page);
		auto file = std::find_if(words.begin(), words.end(),
		                         [](const SPdfWord& word) { return word.text == "File:"; });
		ASSERT_NE(file, words.end()) << "page " << page;
		const double footerTop = file->yMin;
		for (const SPdfWord& word : words) {
			if (std::abs(word.yMin - footerTop) > 1) {
				EXPECT_LT(word.yMax, footerTop) << "page " << page << ": " << word.text;
			}
		}
	}
	EXPECT_EQ(headings, (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5", "S6"}));
}

TEST(FooterTest, NamesTheSetsAndTheTimeOfPrinting)
{
	std::string footer = PlotPrinter::FooterText({"A", "", "C"});
	EXPECT_TRUE(std::regex_match(
	    footer, std::regex(R"(File: A \+ No Name \+ C - Printed: \d\d/\d\d/\d\d @ \d\d:\d\d)")))
	    << footer;
}

TEST_F(FileSideTest, ThePositionAndDataFolderSurviveTheWindow)
{
	// Saving also makes its folder the data folder, even with no sets to save.
	ToWindow(SaveReply(folder.Path(), "empty.qvdist"));
	window->Lock();
	window->MoveTo(230, 140);
	window->Unlock();
	CloseWindow(window);
	delete app;
	app = new QVDistribution;
	// Files() goes through this pointer, so it has to be the new window for the last check to ask
	// the new one.
	window = app->Window();
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(230, 140));
	EXPECT_STREQ(Files()->DataDirectory().Path(), folder.Path().c_str());
}

} // namespace
