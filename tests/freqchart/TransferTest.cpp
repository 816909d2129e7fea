// Data that comes to freqchart from the desktop rather than from a program:
// files dropped on the plot, read as the desktop opens them or as tables of
// text through the importer's reader.
#include <gtest/gtest.h>

#include "datamodel/QVDataType.h"
#include "platform/app/AppDefs.h"
#include "plotwindow/PlotApplication.h"
#include "plotwindow/PlotGraph.h"
#include "plotwindow/TextTableSets.h"
#include "tests/common/DataFileBytes.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PanelReplies.h"
#include "tests/common/TempFolder.h"
#include "tests/freqchart/AppFixture.h"

// After the records, whose "slots" Qt would otherwise replace.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

// What the reader guessed, from the text and the name, as the note says it.
TEST(TextTableSetsTest, AGuessIsNotedWhereTheNameDoesNotSayIt)
{
	const struct
	{
		const char* name;
		const char* text;
		const char* note;
	} cases[] = {
	    {"a.csv", "x,y\n1,2\n3,4\n", ""},
	    {"a.tsv", "x\ty\n1\t2\n3\t4\n", ""},
	    {"Pasted", "x\ty\n1\t2\n3\t4\n", ""},
	    {"a.csv", "x\ty\n1\t2\n3\t4\n", "read as separated by tabs"},
	    {"a.tsv", "x,y\n1,2\n3,4\n", "read as separated by ','"},
	    {"a.csv", "x;y\n1,5;2\n3;4,25\n", "read as separated by ';' and with decimal commas"},
	    {"a.csv", "1,2\n3,4\n",
	     "read as separated by ',' and no header row (the columns are named Column 1, Column "
	     "2, \u2026)"},
	    {"a.txt", "1 2\n3 4\n",
	     "read as separated by spaces and no header row (the columns are named Column 1, "
	     "Column 2, \u2026)"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		BMessage sets;
		std::vector<std::string> notes;
		std::string whyNot;
		ASSERT_TRUE(ReadTextTableSets(c.text, strlen(c.text), c.name, &sets, &notes, &whyNot))
		    << whyNot;
		EXPECT_EQ(notes.empty() ? "" : notes[0], c.note);
	}
}

class DropTest : public AppTest
{
protected:
	// Files dropped on the plot, as its window hands them on.
	void Drop(std::initializer_list<std::string> names)
	{
		BMessage dropped = Refs(folder.Path(), names);
		dropped.what = B_SIMPLE_DATA;
		Send(dropped);
	}
	std::string FieldName(long set, long field)
	{
		return app->Sets().DataSet(set)->FieldType(short(field))->FieldName();
	}

	TempFolder folder;
};

// A CSV dropped on the plot is read as qvimport reads it: its first column of
// numbers is X, text columns are left out and said so in the note, the set is
// named after the file. A plot document and a version-2 data file dropped with
// it add their sets as from the desktop; the window's document stays.
TEST_F(DropTest, ATableADocumentAndADataFileDroppedTogetherAreAdded)
{
	ASSERT_TRUE(WriteFile(folder / "flowers.csv", "petal,kind,sepal\n1.5,a,3\n2.5,b,4\n4,a,5\n"));
	ASSERT_TRUE(
	    WriteFile(folder / "runs.qvdist", ReadFile(QV_SOURCE_DIR "/examples/morley.qvdata")));
	SDataFileSet set{"Geyser", -1, -1, -1, {{"eruptions"}, {"waiting"}}, {}};
	for (int i = 0; i < 5; i++)
		set.records.push_back(
		    {100 + i, "", 0, {255, 0, 0, 0}, {FloatSlot(float(i)), FloatSlot(1)}});
	ASSERT_TRUE(WriteFile(folder / "geyser.qvd2", DataFileBytes({set})));
	AlertRecorder alerts;
	Drop({"flowers.csv", "runs.qvdist", "geyser.qvd2"});
	ASSERT_EQ(app->Sets().NumSets(), 3);
	EXPECT_STREQ(app->Sets().DataSet(0)->SetName(), "flowers");
	EXPECT_EQ(FieldName(0, 0), "petal");
	EXPECT_EQ(FieldName(0, 1), "sepal");
	EXPECT_EQ(Samples(0), 3);
	EXPECT_STREQ(app->Sets().DataSet(2)->SetName(), "Geyser");
	EXPECT_EQ(Samples(2), 5);
	EXPECT_STREQ(window->FileSide()->DocumentName(), "Untitled");
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].title, "TableRead");
	EXPECT_EQ(alerts.alerts[0].text, "The Table Named flowers.csv Was Added:\ncolumn 2 (\"kind\") "
	                                 "holds text and is left out (--label or --by can use it)");
}

// A table the reader refuses, a file that is no text and one that is gone
// add nothing and are each named in an alert; a document of the other plotter
// is refused as from the desktop.
TEST_F(DropTest, WhatCannotBeReadIsNamedAndAddsNothing)
{
	ASSERT_TRUE(WriteFile(folder / "ragged.csv", "x,y\n1,2\n3\n"));
	ASSERT_TRUE(WriteFile(folder / "words.csv", "name,kind\na,b\nc,d\n"));
	ASSERT_TRUE(WriteFile(folder / "image.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)));
	ASSERT_TRUE(
	    WriteFile(folder / "lines.qvregr", ReadFile(QV_SOURCE_DIR "/examples/morley.qvdata")));
	AlertRecorder alerts;
	Drop({"ragged.csv", "words.csv", "image.png", "gone.csv", "lines.qvregr"});
	EXPECT_EQ(app->Sets().NumSets(), 0);
	std::vector<std::string> texts;
	for (const auto& alert : alerts.alerts)
		texts.push_back(alert.title + ": " + alert.text);
	EXPECT_EQ(texts, (std::vector<std::string>{
	                     "OFile: Can't Open This Table: ragged.csv (line 3, column 2 (\"y\"): 1 "
	                     "fields where the first row has 2)",
	                     "OFile: Can't Open This Table: words.csv (no column holds numbers)",
	                     "OFile: Can't Open This Table: image.png (line 2: byte 0x1a at offset 6: "
	                     "this is not a table of text)",
	                     "OFile: Can't Open This File: gone.csv (No such file or directory)",
	                     "fAlert: Can't Open This Type Of File: lines.qvregr (its type is "
	                     "application/x-zoziraze-native, not a document this program opens)",
	                 }));
}

// Edit ▸ Copy puts the plot on the clipboard as a PNG of the plot's own size
// and as an SVG, the two drawn as Export… draws them.
TEST_F(AppTest, CopyPutsThePlotOnTheClipboardAsPngAndSvg)
{
	Send(DataSets({MakeSample({1, 2, 2, 3, 3, 3, 4})}));
	QGuiApplication::clipboard()->clear();
	Command(B_COPY);
	const QMimeData* data = QGuiApplication::clipboard()->mimeData();
	ASSERT_NE(data, nullptr);
	QImage image = QImage::fromData(data->data("image/png"), "PNG");
	BRect bounds = window->Plot()->Bounds();
	EXPECT_EQ(image.width(), int(bounds.Width()) + 1);
	EXPECT_EQ(image.height(), int(bounds.Height()) + 1);
	const QByteArray svg = data->data("image/svg+xml");
	EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
	// The picture is the plot's: the first set's bars, its blue blended
	// half and half with the white, are in it.
	int fill = 0;
	for (int y = 0; y < image.height(); y++)
		for (int x = 0; x < image.width(); x++)
			fill += image.pixelColor(x, y) == QColor(127, 184, 216);
	EXPECT_GT(fill, 1000);
}

// A table pasted in the window reaches the application, which adds it as the
// set "Pasted" with what the reader guessed said; a clipboard without text
// says so and adds nothing.
TEST_F(AppTest, APastedTableIsAddedAsASet)
{
	AlertRecorder alerts;
	QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
	Command(B_PASTE);
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].title, "PasteError");

	BMessage pasted(PlotApplication::kMsgTableText);
	const std::string text = "1;2,5\n2;3,5\n4;1\n";
	pasted.AddData("text", B_RAW_TYPE, text.data(), ssize_t(text.size()), false);
	Send(pasted);
	ASSERT_EQ(app->Sets().NumSets(), 1);
	EXPECT_STREQ(app->Sets().DataSet(0)->SetName(), "Pasted");
	EXPECT_EQ(Samples(0), 3);
	ASSERT_EQ(alerts.alerts.size(), 2u);
	EXPECT_EQ(alerts.alerts[1].text,
	          "The Table Named Pasted Was Added:\nread as separated by ';', with decimal commas "
	          "and no header row (the columns are named Column 1, Column 2, \u2026)");
}

} // namespace
