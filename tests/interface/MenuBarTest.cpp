// Menu bars: the toolkit menus built from the items, MenusBeginning before a
// menu opens, choosing, shortcuts and views on the bar.
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/RecordingWindow.h"

namespace {

// Builds a bar of two menus in a window and checks it against the QMenuBar made from it. The tests
// work on both sides: they look up and change items through window->menus, and click, trigger and
// read actions through toolkitBar. Opening a menu calls MenusBeginning, which counts the call and
// enables or disables "Fit Distribution" from fitAllowed. Items and views added after Show go in
// under the window's lock, followed by ProcessEvents before the toolkit side is read.
class MenuWindow : public RecordingWindow
{
public:
	MenuWindow() : RecordingWindow(BRect(50, 50, 349, 249), "menus") {}
	// Disables "Fit" as a window does from what it holds.
	void MenusBeginning() override
	{
		beginnings++;
		if (BMenuItem* fit = menus->FindItem('Fdis'))
			fit->SetEnabled(fitAllowed);
	}

	// SetUp has to set this before a menu can open, because MenusBeginning uses it unchecked.
	BMenuBar* menus = nullptr;
	bool fitAllowed = false;
	int beginnings = 0;
};

class MenuBarTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		window = new MenuWindow;
		// The width of 1000 is far more than the 300 pixel window; the bar is expected to take the
		// window's width instead.
		auto* bar = new BMenuBar(BRect(0, 0, 1000, 17), "MB");
		auto* file = new BMenu("File");
		// The escaped bytes are the UTF-8 form of the ellipsis character.
		file->AddItem(new BMenuItem("Open\xE2\x80\xA6", new BMessage('BMop'), 'O'));
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Save & Close", new BMessage('BMsc')));
		bar->AddItem(file);
		auto* data = new BMenu("Data");
		auto* marking = new BMenuItem("Allow Marking", new BMessage('Damk'));
		marking->SetMarked(true);
		data->AddItem(marking);
		data->AddSeparatorItem();
		auto* plotType = new BMenu("Plot Type");
		plotType->SetRadioMode(true);
		for (uint32 command : {'Pdst', 'Ppct', 'Ppro'})
			plotType->AddItem(new BMenuItem(command == 'Pdst'   ? "Histogram"
			                                : command == 'Ppct' ? "Percentile"
			                                                    : "Std.Deviations",
			                                new BMessage(command)));
		plotType->ItemAt(0)->SetMarked(true);
		data->AddItem(plotType);
		data->AddItem(new BMenuItem("Fit Distribution", new BMessage('Fdis')));
		bar->AddItem(data);
		window->menus = bar;
		window->AddChild(bar);
		window->Show();
		ProcessEvents();
		// The toolkit's bar is looked up only after the window is shown and its events have run.
		// Failing the assertion here keeps the test body from running with a null bar.
		toolkitBar = window->Widget()->findChild<QMenuBar*>();
		ASSERT_NE(toolkitBar, nullptr);
	}
	void TearDown() override { CloseWindow(window); }

	// Opens the bar's menu `index` by clicking its title.
	QMenu* Open(int index)
	{
		// Index 0 is File and 1 is Data, in the order in which they were added.
		QAction* title = toolkitBar->actions().at(index);
		QTest::mouseClick(toolkitBar, Qt::LeftButton, {},
		                  toolkitBar->actionGeometry(title).center());
		ProcessEvents();
		return title->menu();
	}

	static std::vector<std::string> Labels(const QMenu* menu)
	{
		std::vector<std::string> labels;
		// The text is taken as the toolkit holds it, with its "&" marks; separators become "--" so
		// that their places can be compared.
		for (const QAction* action : menu->actions())
			labels.push_back(action->isSeparator() ? "--" : action->text().toStdString());
		return labels;
	}

	MenuWindow* window;
	QMenuBar* toolkitBar = nullptr;
};

TEST_F(MenuBarTest, SpansTheWindowAtTheToolkitsHeight)
{
	BMenuBar* bar = window->menus;
	EXPECT_EQ(bar->Frame().Width(), window->Bounds().Width());
	// A frame's height is one less than its number of pixels: a toolkit height of 22 gives 21.
	EXPECT_EQ(bar->Frame().Height(), float(toolkitBar->sizeHint().height() - 1));
	window->Lock();
	window->ResizeBy(40, 0);
	window->Unlock();
	// Read straight after resizing, with no events processed in between, so the bar must follow at
	// once.
	EXPECT_EQ(bar->Frame().Width(), window->Bounds().Width());
}

TEST_F(MenuBarTest, MenusShowTheItemsInOrderWithSeparatorsAndSubmenus)
{
	ASSERT_EQ(toolkitBar->actions().size(), 2);
	EXPECT_EQ(toolkitBar->actions()[1]->text().toStdString(), "&Data");
	QMenu* file = Open(0);
	ASSERT_TRUE(file->isVisible());
	// The toolkit takes a single "&" as the mark of an underlined letter, so one that belongs to
	// the label is doubled.
	EXPECT_EQ(Labels(file), (std::vector<std::string>{"Open\xE2\x80\xA6", "--", "Save && Close"}));
	// The item was given only 'O'; Ctrl is added for it.
	EXPECT_EQ(file->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
	file->hide();
	QMenu* data = Open(1);
	EXPECT_EQ(Labels(data),
	          (std::vector<std::string>{"Allow Marking", "--", "Plot Type", "Fit Distribution"}));
	EXPECT_TRUE(data->actions()[0]->isChecked());
	// Separators count as actions, so the submenu is at 2 and "Fit Distribution" at 3.
	QMenu* plotType = data->actions()[2]->menu();
	ASSERT_NE(plotType, nullptr);
	EXPECT_EQ(Labels(plotType),
	          (std::vector<std::string>{"Histogram", "Percentile", "Std.Deviations"}));
	EXPECT_TRUE(plotType->actions()[0]->isChecked());
	data->hide();
}

TEST_F(MenuBarTest, MenusBeginningRunsBeforeTheMenuShows)
{
	QMenu* data = Open(1);
	EXPECT_EQ(window->beginnings, 1);
	EXPECT_FALSE(data->actions()[3]->isEnabled());
	data->hide();
	// The flag alone changes nothing; the item is enabled when the next opening runs
	// MenusBeginning.
	window->fitAllowed = true;
	data = Open(1);
	EXPECT_EQ(window->beginnings, 2);
	EXPECT_TRUE(data->actions()[3]->isEnabled());
	// A click on the item sends its message to the window.
	QTest::mouseClick(data, Qt::LeftButton, {}, data->actionGeometry(data->actions()[3]).center());
	ProcessEvents();
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_EQ(window->received[0].what, uint32('Fdis'));
	// The message carries the item's place in its menu, with the separator counted.
	EXPECT_EQ(window->received[0].FindInt32("index", 0), 3);
}

TEST_F(MenuBarTest, ChoosingInARadioSubmenuMovesTheMark)
{
	QMenu* data = Open(1);
	QMenu* plotType = data->actions()[2]->menu();
	// Triggers "Std.Deviations" directly, without opening the submenu on screen.
	plotType->actions()[2]->trigger();
	data->hide();
	ProcessEvents();
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_EQ(window->received[0].what, uint32('Ppro'));
	BMenuItem* histogram = window->menus->FindItem("Histogram");
	EXPECT_FALSE(histogram->IsMarked());
	EXPECT_TRUE(window->menus->FindItem('Ppro')->IsMarked());
	// The mark moved from 0 to 2 in the submenu itself, which is reached from the item through
	// Menu().
	EXPECT_EQ(histogram->Menu()->FindMarkedIndex(), 2);
}

TEST_F(MenuBarTest, DisabledItemsSendNothingAndShortcutsTakeCtrl)
{
	window->Activate();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
	QTest::keyClick(window->Widget(), Qt::Key_O, Qt::ControlModifier);
	ProcessEvents();
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_EQ(window->received[0].what, uint32('BMop'));
	window->menus->FindItem('BMop')->SetEnabled(false);
	QTest::keyClick(window->Widget(), Qt::Key_O, Qt::ControlModifier);
	ProcessEvents();
	// The list was not cleared, so a size still at 1 means the disabled item sent nothing.
	EXPECT_EQ(window->received.size(), 1u);
}

// Each title is underlined at its first letter no title before it took, and
// shows as written; F10 and Alt with that letter open a menu.
TEST_F(MenuBarTest, TheKeyboardOpensTheMenus)
{
	window->Lock();
	window->menus->AddItem(new BMenu("Display & Fit"));
	window->menus->AddItem(new BMenu("FD"));
	window->Unlock();
	ProcessEvents();
	std::vector<std::string> titles;
	for (const QAction* title : toolkitBar->actions())
		titles.push_back(title->text().toStdString());
	// "File" takes F and "Data" takes D. "Display & Fit" finds D taken and gets I; both letters of
	// "FD" are taken, so it has no underline.
	EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Data", "D&isplay && Fit", "FD"}));

	window->Activate();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
	QTest::keyClick(window->Widget(), Qt::Key_F10);
	ProcessEvents();
	EXPECT_TRUE(toolkitBar->actions()[0]->menu()->isVisible());
	// An open menu would take the next key itself, so it is closed before Alt+D is tried.
	toolkitBar->actions()[0]->menu()->hide();
	ProcessEvents();
	QTest::keyClick(window->Widget(), Qt::Key_D, Qt::AltModifier);
	ProcessEvents();
	// D belongs to "Data", at 1, although "Display & Fit" begins with it too.
	EXPECT_TRUE(toolkitBar->actions()[1]->menu()->isVisible());
	toolkitBar->actions()[1]->menu()->hide();
}

TEST_F(MenuBarTest, ItemsAddedLaterJoinTheMenu)
{
	window->Lock();
	// FindItem gives the item that stands for the File menu on the bar; Submenu() leads to the
	// menu to add to.
	window->menus->FindItem("File")->Submenu()->AddItem(
	    new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	window->Unlock();
	ProcessEvents();
	QMenu* file = Open(0);
	EXPECT_EQ(Labels(file).back(), "Quit");
	file->hide();
}

TEST_F(MenuBarTest, ViewsOnTheBarShowOverIt)
{
	BMenuBar* bar = window->menus;
	BRect box(0, 0, 9, 9);
	// With the bar's right edge at 299 the box runs from 283 to 292 across and from 3 to 12 down.
	box.OffsetTo(bar->Bounds().right - 16, 3);
	auto* button = new DrawingView([](BView* view) { view->FillRect(view->Bounds()); }, box);
	window->Lock();
	bar->AddChild(button);
	window->Unlock();
	ProcessEvents();
	QImage image = Render(bar);
	// This point, x = 288 in that example, lies in the box; the next one, at 263, lies on the bare
	// bar and shows that the black comes from the view.
	EXPECT_EQ(image.pixel(int(box.left) + 5, 8), kBlackPixel);
	EXPECT_NE(image.pixel(int(box.left) - 20, 8), kBlackPixel);
}

} // namespace
