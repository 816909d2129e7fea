// The marker window in process: its list, its layout and the marks it builds.
#include <cmath>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "graph/KColorControl.h"
#include "markdesk/QVDataItemRow.h"
#include "markdesk/QVDataList.h"
#include "markdesk/QVMarkWindow.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BScrollBar.h"
#include "platform/interface/BTextView.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/markdesk/MarkdeskTestUtil.h"

namespace {

class MarkWindowTest : public ::testing::Test
{
protected:
	void SetUp() override { RegisterDataModelClasses(); }
	void TearDown() override
	{
		for (QVMarkWindow* window : windows) {
			window->Lock();
			window->Quit();
		}
		ProcessEvents();
	}
	QVMarkWindow* Open(const BMessage& selection)
	{
		windows.push_back(new QVMarkWindow(&selection, BRect(100, 100, 150, 150), "Selected Data",
		                                   B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		                                   B_NOT_ZOOMABLE | B_NOT_RESIZABLE));
		return windows.back();
	}
	std::vector<QVMarkWindow*> windows;
};

// A marker window shown and active, so that keys reach it as they reach the
// window the user works in.
class MarkWindowKeysTest : public MarkWindowTest
{
protected:
	QVMarkWindow* OpenActive(const BMessage& selection)
	{
		QVMarkWindow* window = Open(selection);
		QWidget* widget = window->Widget();
		widget->activateWindow();
		EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
		return window;
	}
	// Keys go where the toolkit sends them: the focused widget, else the window.
	void Press(QVMarkWindow* window, Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier)
	{
		QWidget* target = QApplication::focusWidget();
		QTest::keyClick(target != nullptr ? target : window->Widget(), key, held);
		ProcessEvents();
	}
	// Closed windows are gone from the test's list; the fixture quits the rest.
	void ExpectClosed(QVMarkWindow* window, const QPointer<QWidget>& widget)
	{
		EXPECT_TRUE(widget.isNull()) << "the window is still open";
		if (widget.isNull())
			windows.erase(std::find(windows.begin(), windows.end(), window));
	}
};

// Pixels of text (dark) in the columns from `left` up to `right`.
int CountDark(const QImage& image, int left, int right)
{
	int dark = 0;
	for (int y = 0; y < image.height(); y++)
		for (int x = left; x < std::min(right, image.width()); x++)
			dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
	return dark;
}

// The rows `first` … `first + count - 1` of SelectionMessage(30), on their own.
BMessage SelectionRows(int first, int count)
{
	BMessage all = SelectionMessage(30), rows(kMsgMarks);
	BMessage item;
	for (int i = first; i < first + count && all.FindMessage(kDataItemField, i, &item) == B_OK; i++)
		rows.AddMessage(kDataItemField, &item);
	return rows;
}

TEST_F(MarkWindowTest, ThirtyRowsShowTwelveHighAndLayOutAsStacked)
{
	QVMarkWindow* window = Open(SelectionMessage(30));
	QVDataList* list = window->List();
	ASSERT_EQ(list->CountItems(), 30);
	float rowHeight = list->RowAt(0)->Height();
	const float width = list->Columns().width;
	EXPECT_EQ(list->Frame().Width(), width);
	EXPECT_EQ(list->Frame().Height(), 12 * rowHeight);
	EXPECT_EQ(list->Frame().top, 28);
	EXPECT_EQ(window->Heading()->Frame(), BRect(5, 0, width + 5, 23));
	// Thirty rows pass the twelve shown: the scroll bar stands beside them.
	ASSERT_NE(window->ScrollBar(), nullptr);
	BRect bar = window->ScrollBar()->Frame();
	EXPECT_EQ(bar.left, list->Frame().right + 1);
	EXPECT_EQ(bar.top, list->Frame().top);
	EXPECT_EQ(bar.Height(), list->Frame().Height());

	float rh = window->SuppressButton()->Frame().Height();
	float ch = window->ColorControl()->Frame().Height();
	EXPECT_EQ(window->Bounds(), BRect(0, 0, bar.right + 5, 12 * rowHeight + 18 + 3 * rh + ch + 35));
	EXPECT_EQ(window->MarkButton()->Frame().top, list->Frame().bottom + 5);
	EXPECT_EQ(window->DeleteButton()->Frame().top, window->SuppressButton()->Frame().bottom + 5);
	EXPECT_EQ(window->ColorControl()->Frame().top, window->DeleteButton()->Frame().bottom + 2.5f);
	EXPECT_LE(window->ColorControl()->Frame().right, window->Bounds().right);

	BRect apply = window->ApplyButton()->Frame();
	float centreY = (list->Frame().bottom + window->ColorControl()->Frame().top) / 2;
	EXPECT_NEAR((apply.top + apply.bottom) / 2, centreY, 1);
	EXPECT_NEAR((apply.left + apply.right) / 2,
	            (window->SuppressButton()->Frame().right + window->Bounds().right) / 2, 1);
	EXPECT_EQ(window->MarkButton()->Value(), B_CONTROL_ON);
	EXPECT_STREQ(window->Title(), "Selected Data");
}

TEST_F(MarkWindowTest, MarksCarryStatusColourAndEveryKey)
{
	QVMarkWindow* window = Open(SelectionMessage(30));
	window->List()->Select(4);
	struct Case
	{
		BRadioButton* choice;
		int16 status;
	} cases[] = {
	    {window->MarkButton(), 1}, {window->SuppressButton(), 2}, {window->DeleteButton(), 3}};
	window->ColorControl()->SetDefaultColor({0, 0, 255, 0});
	for (const Case& c : cases) {
		c.choice->SetValue(B_CONTROL_ON);
		std::unique_ptr<BMessage> marks(window->MakeMarksMessage());
		EXPECT_EQ(marks->what, uint32('Mmrk'));
		EXPECT_EQ(marks->FindInt16("mkstat", 0), c.status);
		EXPECT_EQ(marks->FindInt32("mkcolor", 0), 0x0000FF00);
		type_code type;
		int32 count = 0;
		marks->GetInfo("reckeys", &type, &count);
		ASSERT_EQ(count, 30);
		for (int32 i = 0; i < count; i++) {
			int64 key = 0;
			marks->FindInt64("reckeys", i, &key);
			EXPECT_EQ(key, 1000 + i);
		}
	}
}

TEST_F(MarkWindowTest, OtherArchivesAreSkippedAndAnEmptyListKeepsASize)
{
	BMessage selection = SelectionMessage(2);
	BMessage stranger;
	stranger.AddString("class", "QVDataRec");
	selection.AddMessage("QVDataItem", &stranger);
	EXPECT_EQ(Open(selection)->List()->CountItems(), 2);

	QVMarkWindow* empty = Open(BMessage('Mmrk'));
	EXPECT_EQ(empty->List()->CountItems(), 0);
	EXPECT_EQ(empty->Bounds().Width(), 180);
	EXPECT_EQ(empty->ScrollBar(), nullptr);
	EXPECT_GT(empty->List()->Frame().Height(), 100);
}

// The name in red from x + 5 (no set column when no row names its set), the
// value texts in black from their column on; nothing marks the selected row.
TEST_F(MarkWindowTest, RowsDrawNameInRedAndValuesInBlack)
{
	QVMarkWindow* window = Open(SelectionMessage(3));
	QVDataList* list = window->List();
	list->Select(0);
	QImage image = Render(list);
	BRect row = list->ItemFrame(0);
	int red = 0, redLeft = 1000, darkLeft = 1000, nonWhiteOutsideText = 0;
	for (int y = int(row.top); y <= int(row.bottom); y++)
		for (int x = 0; x < image.width(); x++) {
			QColor c = image.pixelColor(x, y);
			if (c.red() > 200 && c.green() < 100) {
				red++;
				redLeft = std::min(redLeft, x);
			} else if (c.red() < 100 && c.green() < 100) {
				darkLeft = std::min(darkLeft, x);
			}
			if (x < 5 && c != Qt::white)
				nonWhiteOutsideText++;
		}
	EXPECT_GT(red, 10);
	EXPECT_GE(redLeft, 5);
	EXPECT_LE(redLeft, 7);
	EXPECT_GE(darkLeft, int(list->Columns().x));
	EXPECT_EQ(window->ScrollBar(), nullptr);
	EXPECT_EQ(nonWhiteOutsideText, 0);
}

// Tab goes round the list, the three choices and Apply; the heading and the
// colour control are not in the round.
// Ctrl+C puts every listed record on the clipboard as tab-separated text
// with a header, as a spreadsheet pastes it; a tab in a name would split its
// row and becomes a space.
TEST_F(MarkWindowKeysTest, CtrlCCopiesTheListedRecordsAsTabSeparatedText)
{
	BMessage selection = SelectionMessage(2);
	BMessage item;
	item.AddString("class", "QVDataItem");
	item.AddInt64("qvkey", 77);
	item.AddString("qvname", "a\tb");
	item.AddString("qvitemx", "1.5");
	item.AddString("qvitemy", "");
	selection.AddMessage(kDataItemField, &item);
	QVMarkWindow* window = OpenActive(selection);
	QGuiApplication::clipboard()->clear();
	Press(window, Qt::Key_C, Qt::ControlModifier);
	const QMimeData* data = QGuiApplication::clipboard()->mimeData();
	ASSERT_NE(data, nullptr);
	const std::string expected =
	    "Record\tX\tY\tKey\nRec 1\t0\t100\t1000\nRec 2\t1\t99\t1001\na b\t1.5\t\t77\n";
	EXPECT_EQ(data->data("text/plain").toStdString(), expected);
	EXPECT_EQ(data->data("text/tab-separated-values").toStdString(), expected);
}

TEST_F(MarkWindowKeysTest, TabGoesRoundTheListAndTheButtons)
{
	QVMarkWindow* window = OpenActive(SelectionMessage(3));
	BView* round[] = {window->List(),         window->MarkButton(),  window->SuppressButton(),
	                  window->DeleteButton(), window->ApplyButton(), window->List()};
	window->ApplyButton()->MakeFocus();
	for (BView* expected : round) {
		Press(window, Qt::Key_Tab);
		EXPECT_EQ(window->CurrentFocus(), expected);
	}
}

// The selection moves by rows, pages and to either end, and the list scrolls
// the least that shows it whole: the row comes in at the top or at the bottom.
TEST_F(MarkWindowKeysTest, ArrowsAndPageKeysScrollPastTheTwelfthRow)
{
	QVMarkWindow* window = OpenActive(SelectionMessage(30));
	QVDataList* list = window->List();
	list->MakeFocus();
	const float rowHeight = list->RowAt(0)->Height();
	enum Edge
	{
		kUnmoved,
		kAtTop,
		kAtBottom
	};
	struct Step
	{
		Qt::Key key;
		int presses;
		int32 selected;
		Edge edge;
	} steps[] = {
	    {Qt::Key_Down, 1, 0, kUnmoved},       {Qt::Key_Down, 11, 11, kUnmoved},
	    {Qt::Key_Down, 1, 12, kAtBottom},     {Qt::Key_PageDown, 1, 24, kAtBottom},
	    {Qt::Key_PageDown, 1, 29, kAtBottom}, {Qt::Key_Up, 12, 17, kAtTop},
	    {Qt::Key_PageUp, 1, 4, kAtTop},       {Qt::Key_End, 1, 29, kAtBottom},
	    {Qt::Key_Home, 1, 0, kAtTop},
	};
	for (const Step& step : steps) {
		float top = list->Bounds().top;
		for (int i = 0; i < step.presses; i++)
			Press(window, step.key);
		ASSERT_EQ(list->CurrentSelection(), step.selected) << "after key " << step.key;
		BRect row = list->ItemFrame(step.selected), bounds = list->Bounds();
		if (step.edge == kUnmoved)
			EXPECT_EQ(bounds.top, top) << "after key " << step.key;
		else if (step.edge == kAtTop)
			EXPECT_EQ(bounds.top, row.top) << "after key " << step.key;
		else
			EXPECT_EQ(bounds.bottom, row.bottom) << "after key " << step.key;
	}
	EXPECT_EQ(list->Frame().Height(), 12 * rowHeight) << "the list itself never grows";
}

// Scrolled by the wheel, the list shows exactly what a list of its later rows
// shows; the wheel stops at the last row and at the first.
TEST_F(MarkWindowKeysTest, TheWheelScrollsTheRowsIntoView)
{
	QVMarkWindow* window = OpenActive(SelectionMessage(30));
	QVDataList* list = window->List();
	window->ApplyButton()->MakeFocus();
	float rowHeight = list->RowAt(0)->Height();
	auto turn = [list](int notches) {
		QPointF at(10, 10);
		QWheelEvent wheel(at, list->Widget()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
		                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
		QApplication::sendEvent(list->Widget(), &wheel);
		ProcessEvents();
	};
	turn(2);
	EXPECT_EQ(list->Bounds().top, 6 * rowHeight);
	// Twelve rows and the first pixels of the next fill the list.
	EXPECT_EQ(Render(list), Render(Open(SelectionRows(6, 13))->List()));
	turn(10);
	EXPECT_EQ(list->Bounds().bottom, list->ItemFrame(29).bottom);
	turn(-20);
	EXPECT_EQ(list->Bounds().top, 0);
}

TEST_F(MarkWindowKeysTest, ReturnChoosesTheFocusedChoiceAndTheHeadingTakesNoKeys)
{
	QVMarkWindow* window = OpenActive(SelectionMessage(3));
	window->SuppressButton()->MakeFocus();
	Press(window, Qt::Key_Return);
	EXPECT_EQ(window->SuppressButton()->Value(), B_CONTROL_ON);
	EXPECT_EQ(window->MarkButton()->Value(), B_CONTROL_OFF);

	// A click on the heading leaves the focus where it was.
	QTest::mouseClick(window->Heading()->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
	ProcessEvents();
	EXPECT_EQ(window->CurrentFocus(), window->SuppressButton());
}

// Rows from several sets name their set in grey before the record's name,
// and each column is as wide as its widest text: an X text of "InvalFld"
// ends before the Y column starts. The heading names the four columns.
TEST_F(MarkWindowTest, ColumnsFitTheirTextsAndNameEachRowsSet)
{
	BMessage selection(kMsgMarks);
	const char* sets[] = {"Anscombe I", "Anscombe III"};
	for (int i = 0; i < 2; i++) {
		BMessage item;
		item.AddString("class", "QVDataItem");
		item.AddInt64("qvkey", 1000 + i);
		item.AddString("qvname", i == 0 ? "Rec 1" : "A longer name");
		item.AddString("qvitemx", "InvalFld");
		item.AddString("qvitemy", "12345.678");
		item.AddString("qvset", sets[i]);
		selection.AddMessage(kDataItemField, &item);
	}
	QVMarkWindow* window = Open(selection);
	QVDataList* list = window->List();
	const SRowColumns& columns = list->Columns();
	EXPECT_STREQ(list->RowAt(1)->Item()->SetName(), "Anscombe III");
	EXPECT_GE(columns.name, columns.set + list->StringWidth("Anscombe III"));
	EXPECT_GE(columns.x, columns.name + list->StringWidth("A longer name"));
	EXPECT_GE(columns.y, columns.x + list->StringWidth("InvalFld"));
	EXPECT_GE(columns.width, columns.y + list->StringWidth("12345.678"));
	EXPECT_EQ(list->Frame().Width(), columns.width);

	QImage image = Render(list);
	BRect row = list->ItemFrame(1);
	int grey = 0, redLeft = 1000, redRight = -1, darkBetween = 0;
	for (int y = int(row.top); y <= int(row.bottom); y++)
		for (int x = 0; x < image.width(); x++) {
			QColor c = image.pixelColor(x, y);
			if (c.red() > 200 && c.green() < 100) {
				redLeft = std::min(redLeft, x);
				redRight = std::max(redRight, x);
			} else if (x < columns.name && qGray(c.rgb()) < 200) {
				grey += c.red() == c.green() && c.green() == c.blue() ? 1 : 0;
			} else if (c.red() < 60 && x >= columns.x && x < columns.y) {
				darkBetween++;
			}
		}
	EXPECT_GT(grey, 10) << "no set name";
	EXPECT_GE(redLeft, int(columns.name));
	EXPECT_LT(redRight, int(columns.x));
	EXPECT_GT(darkBetween, 10) << "the whole X text shows";

	QImage heading = Render(window->Heading());
	EXPECT_GT(CountDark(heading, 0, int(columns.name)), 5) << "no \"Set\"";
	EXPECT_GT(CountDark(heading, int(columns.y), heading.width()), 5) << "no \"Y-val\"";
}

// The scroll bar follows the rows however they scroll, and scrolls them.
TEST_F(MarkWindowTest, TheScrollBarAndTheRowsMoveTogether)
{
	QVMarkWindow* window = Open(SelectionMessage(30));
	QVDataList* list = window->List();
	BScrollBar* bar = window->ScrollBar();
	ASSERT_NE(bar, nullptr);
	float min = -1, max = -1;
	bar->GetRange(&min, &max);
	const float rowHeight = list->RowAt(0)->Height();
	const float last = list->ItemFrame(29).bottom - list->Bounds().Height();
	EXPECT_EQ(min, 0);
	EXPECT_EQ(max, last);
	bar->SetValue(5 * rowHeight);
	EXPECT_EQ(list->Bounds().top, 5 * rowHeight);
	list->Select(29);
	list->ScrollToSelection();
	Render(list);
	EXPECT_EQ(bar->Value(), last);
}

TEST_F(MarkWindowKeysTest, EscapeAndControlWCloseTheWindowAsItsCloseBoxDoes)
{
	for (auto [key, held] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)},
	                         std::pair{Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
		for (bool listFocused : {false, true}) {
			QVMarkWindow* window = OpenActive(SelectionMessage(3));
			if (listFocused)
				window->List()->MakeFocus();
			else
				window->ApplyButton()->MakeFocus();
			QPointer<QWidget> widget = window->Widget();
			Press(window, key, held);
			ProcessEvents();
			ExpectClosed(window, widget);
		}
	}
}

} // namespace
