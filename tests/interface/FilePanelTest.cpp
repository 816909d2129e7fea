// File panels: the replies of the open and save panels, the folder they start
// in, cancelling, and the toolkit dialog behind them.
#include <fstream>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/interface/BFilePanel.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/Recorders.h"
#include "tests/common/RecordingWindow.h"
#include "tests/common/TempFolder.h"

namespace {

// Shows open and save panels and checks the message each one sends to its target. The fixture
// supplies a RecordingWindow, a BMessenger aimed at it and a temporary folder with two small
// files. While a FilePanelRecorder lives, it stands in for the dialog, logging each panel shown
// and answering with the paths it holds; the last two tests make no recorder and work the
// QFileDialog itself. ProcessEvents has to run between the answer and any look at
// window->received.
class FilePanelTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		window = new RecordingWindow;
		window->Show();
		target = BMessenger(window);
		for (const char* name : {"a.qvdist", "b.qvdist"})
			std::ofstream(folder / name) << "x";
	}
	void TearDown() override { CloseWindow(window); }

	TempFolder folder;
	RecordingWindow* window;
	BMessenger target;
};

TEST_F(FilePanelTest, TheSavePanelRepliesWithTheFolderAndTheName)
{
	// The answer names a file that does not exist yet, as is usual when saving.
	FilePanelRecorder recorder({folder / "plot.qvdist"});
	BFilePanel panel(B_SAVE_PANEL, &target);
	panel.SetPanelDirectory(folder.Path().c_str());
	panel.SetSaveText("Untitled");
	panel.Show();
	ProcessEvents();
	ASSERT_EQ(recorder.panels.size(), 1u);
	EXPECT_EQ(recorder.panels[0].mode, B_SAVE_PANEL);
	EXPECT_EQ(recorder.panels[0].directory, folder.Path());
	// "Untitled" is only the suggestion put to the user; the name in the reply comes from the
	// answer.
	EXPECT_EQ(recorder.panels[0].saveText, "Untitled");
	ASSERT_EQ(window->received.size(), 1u);
	const BMessage& reply = window->received[0];
	EXPECT_EQ(reply.what, B_SAVE_REQUESTED);
	entry_ref directory;
	ASSERT_EQ(reply.FindRef("directory", &directory), B_OK);
	// The chosen path is split in two: the folder travels as a ref, the last part as "name".
	EXPECT_EQ(directory.Path(), folder.Path());
	EXPECT_STREQ(reply.FindString("name"), "plot.qvdist");
}

TEST_F(FilePanelTest, TheOpenPanelRepliesWithEveryChosenFileAndMovesToTheirFolder)
{
	FilePanelRecorder recorder({folder / "a.qvdist", folder / "b.qvdist"});
	BFilePanel panel(B_OPEN_PANEL, &target);
	panel.Show();
	ProcessEvents();
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_EQ(window->received[0].what, B_REFS_RECEIVED);
	entry_ref first, second;
	ASSERT_EQ(window->received[0].FindRef("refs", 0, &first), B_OK);
	ASSERT_EQ(window->received[0].FindRef("refs", 1, &second), B_OK);
	EXPECT_EQ(first, entry_ref(folder.Path().c_str(), "a.qvdist"));
	EXPECT_EQ(second.name, "b.qvdist");
	EXPECT_TRUE(recorder.panels[0].allowsMultipleSelection);
	// No folder was ever set on this panel, so the one logged for the second showing comes from
	// the files chosen in the first. The log is read without processing events, so Show itself
	// must write it.
	panel.Show();
	EXPECT_EQ(recorder.panels[1].directory, folder.Path());
}

TEST_F(FilePanelTest, ACancelledPanelSendsNothingAndAGivenMessageReplacesTheStandardOne)
{
	// A recorder without paths answers as a user who cancels.
	FilePanelRecorder recorder;
	// The false turns off multiple selection, and the message given last takes the place of
	// B_REFS_RECEIVED.
	BFilePanel panel(B_OPEN_PANEL, &target, nullptr, 0, false, new BMessage('Opnd'));
	panel.Show();
	ProcessEvents();
	EXPECT_TRUE(window->received.empty());
	EXPECT_FALSE(recorder.panels[0].allowsMultipleSelection);
	// The same recorder and panel are used again, now with a choice. The replaced message must
	// still carry the refs.
	recorder.answer = {folder / "a.qvdist"};
	panel.Show();
	ProcessEvents();
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_EQ(window->received[0].what, uint32('Opnd'));
	entry_ref chosen;
	EXPECT_EQ(window->received[0].FindRef("refs", &chosen), B_OK);
}

TEST_F(FilePanelTest, WithoutAHookTheToolkitDialogShowsAndReplies)
{
	// A ref without a name stands for the folder itself, where the panel is to start.
	entry_ref start(folder.Path().c_str(), nullptr);
	BFilePanel panel(B_SAVE_PANEL, &target, &start);
	panel.SetSaveText("Untitled");
	panel.Show();
	ProcessEvents();
	auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
	// The dialog is not modal, so it has to be looked for among the visible top-level widgets.
	EXPECT_EQ(dialog, nullptr);
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
			dialog = found;
	ASSERT_NE(dialog, nullptr);
	EXPECT_TRUE(panel.IsShowing());
	EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.Path());
	EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), folder / "Untitled");
	// The user types a name and presses Save.
	auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	// Without this the typed text would join the suggestion already in the field.
	nameField->clear();
	QTest::keyClicks(nameField, QStringLiteral("plot.qvdist"));
	dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
	ProcessEvents();
	EXPECT_FALSE(panel.IsShowing());
	ASSERT_EQ(window->received.size(), 1u);
	EXPECT_STREQ(window->received[0].FindString("name"), "plot.qvdist");
}

// The toolkit completes the name field again when a folder's listing comes
// in, and that can be after the panel closed: its completion list, a window
// of its own that takes the next click or key, opens only while the panel
// shows.
TEST_F(FilePanelTest, TheNamesCompletionListOpensOnlyWhileThePanelShows)
{
	entry_ref start(folder.Path().c_str(), nullptr);
	BFilePanel panel(B_SAVE_PANEL, &target, &start);
	panel.Show();
	ProcessEvents();
	QFileDialog* dialog = nullptr;
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
			dialog = found;
	ASSERT_NE(dialog, nullptr);
	auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	QCompleter* completer = nameField->completer();
	ASSERT_NE(completer, nullptr);
	// Asks for completions of the full path up to "a", which matches a.qvdist, and tells whether
	// the list opened. It is called in all three states: showing, closed and showing again.
	auto complete = [&] {
		completer->setCompletionPrefix(QString::fromStdString(folder / "a"));
		completer->complete();
		ProcessEvents();
		return completer->popup()->isVisible();
	};
	// The folder is listed in the background, so the first tries may find nothing; the request is
	// repeated for up to 15 seconds.
	ASSERT_TRUE(QTest::qWaitFor(complete, 15000)) << "the folder's names never completed";
	completer->popup()->hide();
	dialog->reject();
	ProcessEvents();
	ASSERT_FALSE(panel.IsShowing());
	// The names are known to be loaded by now, so a list that stays shut is due to the closed
	// panel and not to a missing listing.
	EXPECT_FALSE(complete());
	EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
	panel.Show();
	ProcessEvents();
	// The completer found earlier is used again, so the panel must keep its dialog between
	// showings.
	EXPECT_TRUE(complete());
	completer->popup()->hide();
}

} // namespace
