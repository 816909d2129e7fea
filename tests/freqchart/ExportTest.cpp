// Exporting freqchart's plot: the PNG is the window's own picture, the SVG a
// valid drawing with a group per set, the PDF a page with the plot's text;
// Export… in the File menu writes the format the chosen name gives at the
// size its dialog is given.
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/common/ExportDialogs.h"
#include "tests/freqchart/AppFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include "platform/interface/BButton.h"
#include "platform/interface/BTextControl.h"
#include "plotwindow/PlotExport.h"
#include "plotwindow/PlotExportDialog.h"
#include "plotwindow/PlotMenus.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PdfPages.h"
#include "tests/common/Programs.h"
#include "tests/common/SmallDisk.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WriteFaults.h"

namespace {

struct SGroup
{
	std::string id;
	int shapes = 0;
	// The colours the shapes are stroked or filled with, inherited ones too.
	std::set<std::string> colours;
};

// The <g class="set"> groups in order, with the shapes inside each.
std::vector<SGroup> SetGroups(const std::string& path, std::string* viewBox)
{
	std::string bytes = ReadFile(path);
	QXmlStreamReader reader(QByteArray::fromStdString(bytes));
	std::vector<SGroup> groups;
	// Each open element's stroke and fill, as its children inherit them.
	std::vector<std::pair<QString, QString>> paint = {{"none", "none"}};
	int groupDepth = -1;
	while (!reader.atEnd()) {
		QXmlStreamReader::TokenType token = reader.readNext();
		if (token == QXmlStreamReader::EndElement) {
			paint.pop_back();
			if (int(paint.size()) == groupDepth)
				groupDepth = -1;
		}
		if (token != QXmlStreamReader::StartElement)
			continue;
		QXmlStreamAttributes attributes = reader.attributes();
		auto [stroke, fill] = paint.back();
		if (attributes.hasAttribute("stroke"))
			stroke = attributes.value("stroke").toString();
		if (attributes.hasAttribute("fill"))
			fill = attributes.value("fill").toString();
		paint.emplace_back(stroke, fill);
		if (reader.name() == QLatin1String("svg"))
			*viewBox = attributes.value("viewBox").toString().toStdString();
		if (reader.name() == QLatin1String("g") &&
		    attributes.value("class") == QLatin1String("set")) {
			EXPECT_EQ(groupDepth, -1) << "a set's group inside another's";
			groups.emplace_back();
			groups.back().id = attributes.value("id").toString().toStdString();
			groupDepth = int(paint.size()) - 1;
		}
		if (groupDepth < 0)
			continue;
		for (const char* shape : {"path", "polyline", "polygon", "rect"}) {
			if (reader.name() != QLatin1String(shape))
				continue;
			groups.back().shapes++;
			for (const QString& colour : {stroke, fill})
				if (colour != QLatin1String("none"))
					groups.back().colours.insert(colour.toStdString());
		}
	}
	EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
	return groups;
}

class ExportTest : public AppTest
{
protected:
	ExportTest()
	{
		Send(DataSets({MakeNamedSet({{{1}}, {{2}}, {{2}}, {{3}}, {{5}}, {{8}}}, "First"),
		               MakeNamedSet({{{4}}, {{6}}, {{6}}, {{7}}, {{9}}}, "Second")}));
		app->Sets().DisplayData(0)->SetDataColor({200, 0, 0, 255});
		app->Sets().DisplayData(1)->SetDataColor({0, 0, 200, 255});
		window->ReDraw();
		ProcessEvents();
	}
	status_t Export(const std::string& name, int32 width = 0, int32 height = 0)
	{
		std::string error;
		status_t status = ExportPlot(window->Plot(), folder / name, width, height, &error);
		EXPECT_EQ(status, B_OK) << error;
		ProcessEvents();
		return status;
	}
	void ToWindow(BMessage message)
	{
		window->Lock();
		window->MessageReceived(&message);
		window->Unlock();
		ProcessEvents();
	}

	TempFolder folder;
};

// At the plot's own size and at a size of its own, the file is the picture
// the window shows at that size; the window's plot keeps its size.
TEST_F(ExportTest, APNGIsTheWindowsPictureAtEachPlotTypeAndSize)
{
	const struct
	{
		uint32 type;
		int32 width, height;
	} cases[] = {{QVDistWindow::kMsgHistogram, 0, 0},
	             {QVDistWindow::kMsgPercentile, 0, 0},
	             {QVDistWindow::kMsgProbit, 0, 0},
	             {QVDistWindow::kMsgPercentile, 420, 260}};
	QVRuvaZoze* plot = window->Plot();
	for (const auto& c : cases) {
		SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.width));
		ToWindow(BMessage(c.type));
		const BRect before = plot->Bounds();
		ASSERT_EQ(Export("plot.png", c.width, c.height), B_OK);
		EXPECT_EQ(plot->Bounds(), before);

		window->Lock();
		if (c.width > 0) {
			plot->ResizeTo(float(c.width - 1), float(c.height - 1));
			plot->SetFrame();
		}
		QImage shown = Render(plot);
		plot->ResizeTo(before.Width(), before.Height());
		plot->ForceReDraw();
		window->Unlock();
		QImage exported(QString::fromStdString(folder / "plot.png"));
		ASSERT_FALSE(exported.isNull());
		if (c.width > 0) {
			EXPECT_EQ(exported.size(), QSize(c.width, c.height));
		}
		EXPECT_EQ(exported.convertToFormat(QImage::Format_RGB32), shown);
	}
}

// Each set is one group, in the order the sets are drawn, holding its own
// filled bars or curve in its colour and none of the other set's; the document is a
// valid SVG of the named size.
TEST_F(ExportTest, AnSVGGroupsEachSetsDrawing)
{
	for (uint32 type :
	     {QVDistWindow::kMsgHistogram, QVDistWindow::kMsgPercentile, QVDistWindow::kMsgProbit}) {
		SCOPED_TRACE(type);
		ToWindow(BMessage(type));
		ASSERT_EQ(Export("plot.svg", 500, 300), B_OK);
		QSvgRenderer renderer(QString::fromStdString(folder / "plot.svg"));
		EXPECT_TRUE(renderer.isValid());
		std::string viewBox;
		std::vector<SGroup> groups = SetGroups(folder / "plot.svg", &viewBox);
		EXPECT_EQ(viewBox, "0 0 500 300");
		ASSERT_EQ(groups.size(), 2u);
		EXPECT_EQ(groups[0].id, "set-0");
		EXPECT_EQ(groups[1].id, "set-1");
		for (size_t i = 0; i < groups.size(); i++) {
			EXPECT_GT(groups[i].shapes, 0) << i;
			const char* own = i == 0 ? "#c80000" : "#0000c8";
			const char* other = i == 0 ? "#0000c8" : "#c80000";
			EXPECT_EQ(groups[i].colours.count(own), 1u) << i;
			EXPECT_EQ(groups[i].colours.count(other), 0u) << i;
			// Bars are filled with their colour mixed with the background,
			// beside the outline in the colour itself.
			if (type == QVDistWindow::kMsgHistogram) {
				EXPECT_GE(groups[i].colours.size(), 2u) << i;
			}
		}
	}
}

TEST_F(ExportTest, APDFIsOnePageWithThePlotsText)
{
	ToWindow(BMessage(QVDistWindow::kMsgPercentile));
	ASSERT_EQ(Export("plot.PDF", 640, 480), B_OK);
	std::string pdf = folder / "plot.PDF";
	EXPECT_EQ(PdfPageCount(pdf), 1);
	std::string text = PdfText(pdf);
	for (const char* label : {"Percentile", window->Plot()->GetXLabel(), "100"})
		EXPECT_NE(text.find(label), std::string::npos) << label << " in " << text;
	std::string info = Capture({"pdfinfo", pdf});
	EXPECT_NE(info.find("640 x 480 pts"), std::string::npos) << info;
}

// A failed export leaves an older file as it was and nothing else behind.
TEST_F(ExportTest, AFailedExportLeavesNothingBehind)
{
	ASSERT_TRUE(WriteFile(folder / "old.png", "old"));
	// Renaming over a folder fails after the file was written.
	ASSERT_EQ(mkdir((folder / "taken.svg").c_str(), 0755), 0);
	const struct
	{
		std::string path;
		int32 width;
		const char* error;
	} cases[] = {
	    {folder / "old.gif", 0, "must end in .png, .svg or .pdf"},
	    {folder / "old.png", 99999, "cannot export at"},
	    {folder / "missing/plot.png", 0, "cannot write"},
	    {folder / "taken.svg", 0, "cannot write"},
	};
	for (const auto& c : cases) {
		std::string error;
		EXPECT_NE(ExportPlot(window->Plot(), c.path, c.width, c.width, &error), B_OK) << c.path;
		EXPECT_NE(error.find(c.error), std::string::npos) << error;
		EXPECT_EQ(error.find('\n'), std::string::npos) << error;
	}
	EXPECT_EQ(ReadFile(folder / "old.png"), "old");
	// The temporary files are hidden ones.
	EXPECT_EQ(EntriesIn(folder.Path()), (std::vector<std::string>{"old.png", "taken.svg"}));
}

// Each format at every free space from none to more than the picture takes:
// the export is the whole picture under the name, or it fails with the
// disk's own reason and the old file as it was; nothing is left beside it.
TEST_F(ExportTest, AFullDiskLeavesNoCutPicture)
{
	for (const char* name : {"plot.png", "plot.svg", "plot.pdf"}) {
		SCOPED_TRACE(name);
		ASSERT_EQ(Export(name, 300, 200), B_OK);
		const std::string whole = ReadFile(folder / name);
		SmallDisk disk(whole.size() + 128 * 1024);
		if (!disk.Mounted())
			GTEST_SKIP() << disk.WhyNot();
		int written = 0, refused = 0;
		for (size_t free = 0; free <= whole.size() + 8192; free += 4096) {
			SCOPED_TRACE(std::to_string(free) + " bytes free");
			ASSERT_TRUE(WriteFile(disk / name, "old"));
			ASSERT_TRUE(disk.LeaveFree(free));
			std::string error;
			status_t status = ExportPlot(window->Plot(), disk / name, 300, 200, &error);
			std::string bytes = ReadFile(disk / name);
			if (status == B_OK) {
				written++;
				// A PDF is dated: its length is the same, its bytes not.
				EXPECT_EQ(bytes.size(), whole.size());
				if (std::string(name) != "plot.pdf") {
					EXPECT_TRUE(bytes == whole) << "a cut picture";
				}
			} else {
				refused++;
				EXPECT_EQ(bytes, "old");
				EXPECT_NE(error.find(strerror(ENOSPC)), std::string::npos) << error;
			}
			EXPECT_EQ(EntriesIn(disk.Path()), (std::vector<std::string>{"filler", name}));
		}
		EXPECT_GT(written, 0);
		EXPECT_GT(refused, 0);
	}
}

// Every write, flush and rename of an export failing in turn: the old file
// stays until the whole new one takes its name, and the error says why.
TEST_F(ExportTest, AFailedWriteOfAnExportKeepsTheOldFile)
{
	std::string path = folder / "plot.svg";
	ASSERT_EQ(Export("plot.svg"), B_OK);
	const std::string whole = ReadFile(path);
	std::string error;
	long calls = WalkWriteFaults(
	    folder.Path(), [&] { ASSERT_TRUE(WriteFile(path, "old")); },
	    [&] { ExportPlot(window->Plot(), path, 0, 0, &error); },
	    [&](const std::string& failed) {
		    bool afterRename = failed == "fsync of " + folder.Path();
		    EXPECT_TRUE(ReadFile(path) == (afterRename ? whole : "old"));
		    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"plot.svg"});
		    EXPECT_TRUE(error.find(strerror(ENOSPC)) != std::string::npos ||
		                error.find("I/O error") != std::string::npos)
		        << error;
	    });
	EXPECT_GE(calls, 4) << "the bytes, their flush, the rename and the folder's flush";
}

TEST_F(ExportTest, ExportFromTheFileMenuWritesTheFormatOfTheChosenName)
{
	EXPECT_EQ(Item("Export…")->Message()->what, uint32(kMsgExport));
	{
		FilePanelRecorder panels({folder / "chosen.svg"});
		ToWindow(BMessage(kMsgExport));
		ASSERT_EQ(panels.panels.size(), 1u);
		EXPECT_EQ(panels.panels[0].mode, B_SAVE_PANEL);
	}
	EXPECT_FALSE(Exists(folder / "chosen.svg"));
	std::vector<PlotExportDialog*> dialogs = ExportDialogs();
	ASSERT_EQ(dialogs.size(), 1u);
	dialogs[0]->ExportButton()->Click();
	ProcessEvents();
	QSvgRenderer renderer(QString::fromStdString(folder / "chosen.svg"));
	EXPECT_TRUE(renderer.isValid());
	EXPECT_EQ(renderer.viewBox().size(), QSize(int(window->Plot()->Bounds().Width()) + 1,
	                                           int(window->Plot()->Bounds().Height()) + 1));
	EXPECT_TRUE(ExportDialogs().empty());

	// A name of no format is refused before the size is asked.
	AlertRecorder alerts;
	FilePanelRecorder panels({folder / "chosen.gif"});
	ToWindow(BMessage(kMsgExport));
	ASSERT_EQ(alerts.alerts.size(), 1u);
	EXPECT_EQ(alerts.alerts[0].title, "ExportError");
	EXPECT_TRUE(ExportDialogs().empty());
	EXPECT_FALSE(Exists(folder / "chosen.gif"));
}

// The dialog proposes the plot's size, selected for typing over; Return
// exports at the size typed, a text that is not a size is refused with an
// alert and the dialog stays, and closing it exports nothing.
TEST_F(ExportTest, TheMenusExportIsWrittenAtTheSizeTyped)
{
	enum EThen
	{
		kReturn,
		kClose,
	};
	const struct
	{
		const char* typed;
		EThen then;
		bool written;
	} cases[] = {
	    {"640x480", kReturn, true},  {"abc", kReturn, false},    {"0x10", kReturn, false},
	    {"9000x10", kReturn, false}, {"640x480", kClose, false},
	};
	const std::string path = folder / "sized.png";
	QVRuvaZoze* plot = window->Plot();
	const BRect before = plot->Bounds();
	const std::string shown =
	    std::to_string(int(before.Width()) + 1) + "x" + std::to_string(int(before.Height()) + 1);
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.typed) + (c.then == kClose ? ", closed" : ""));
		unlink(path.c_str());
		{
			FilePanelRecorder panels({path});
			ToWindow(BMessage(kMsgExport));
		}
		std::vector<PlotExportDialog*> dialogs = ExportDialogs();
		ASSERT_EQ(dialogs.size(), 1u);
		PlotExportDialog* dialog = dialogs[0];
		EXPECT_STREQ(dialog->Title(), "Export Size");
		EXPECT_STREQ(dialog->TextControl()->Label(), "Size:");
		EXPECT_EQ(dialog->TextControl()->Text(), shown);
		auto* field = dialog->TextControl()->Widget()->findChild<QLineEdit*>();
		EXPECT_EQ(field->selectedText(), field->text());
		EXPECT_EQ(dialog->DefaultButton(), dialog->ExportButton());

		AlertRecorder alerts;
		if (c.then == kReturn)
			TypeSize(dialog, c.typed);
		else
			dialog->TextControl()->SetText(c.typed);
		if (c.written || c.then == kClose) {
			EXPECT_TRUE(alerts.alerts.empty());
		} else {
			ASSERT_EQ(alerts.alerts.size(), 1u);
			EXPECT_EQ(alerts.alerts[0].title, "ExportError");
			const std::string& text = alerts.alerts[0].text;
			EXPECT_NE(text.find('"' + std::string(c.typed) + '"'), std::string::npos) << text;
			EXPECT_NE(text.find("800x600"), std::string::npos) << text;
			// The dialog stays for another try.
			ASSERT_EQ(ExportDialogs().size(), 1u);
		}
		if (!c.written)
			CloseDialog(dialog);
		EXPECT_TRUE(ExportDialogs().empty());
		EXPECT_EQ(Exists(path), c.written);
		EXPECT_EQ(plot->Bounds(), before);
		if (c.written) {
			QImage exported(QString::fromStdString(path));
			EXPECT_EQ(exported.size(), QSize(640, 480));
		}
	}
}

// The name chosen by a second Export… replaces the one whose size is being
// asked, with its dialog; a second panel cancelled leaves the first as it is.
TEST_F(ExportTest, ASecondExportReplacesTheOneAskingItsSize)
{
	{
		FilePanelRecorder panels({folder / "first.png"});
		ToWindow(BMessage(kMsgExport));
	}
	{
		FilePanelRecorder cancelled;
		ToWindow(BMessage(kMsgExport));
	}
	ASSERT_EQ(ExportDialogs().size(), 1u);
	{
		FilePanelRecorder panels({folder / "second.svg"});
		ToWindow(BMessage(kMsgExport));
	}
	std::vector<PlotExportDialog*> dialogs = ExportDialogs();
	ASSERT_EQ(dialogs.size(), 1u);
	TypeSize(dialogs[0], "300x200");
	EXPECT_TRUE(ExportDialogs().empty());
	EXPECT_FALSE(Exists(folder / "first.png"));
	QSvgRenderer renderer(QString::fromStdString(folder / "second.svg"));
	EXPECT_EQ(renderer.viewBox().size(), QSize(300, 200));
}

TEST(ExportSizeTest, ReadsWidthByHeight)
{
	const struct
	{
		const char* text;
		bool valid;
		int32 width, height;
	} cases[] = {
	    {"800x600", true, 800, 600}, {"1x1", true, 1, 1},    {"8192x8192", true, 8192, 8192},
	    {"8193x10", false, 0, 0},    {"0x600", false, 0, 0}, {"800", false, 0, 0},
	    {"800x", false, 0, 0},       {"x600", false, 0, 0},  {"-8x6", false, 0, 0},
	    {"8x6x2", false, 0, 0},      {" 8x6", false, 0, 0},  {"99999999999x1", false, 0, 0},
	};
	for (const auto& c : cases) {
		int32 width = -1, height = -1;
		EXPECT_EQ(ParseExportSize(c.text, &width, &height), c.valid) << c.text;
		EXPECT_EQ(width, c.width) << c.text;
		EXPECT_EQ(height, c.height) << c.text;
	}
}

} // namespace
