// File panels on QFileDialog, or answered by a test's hook.
#include "platform/interface/BFilePanel.h"

#include <cassert>
#include <mutex>

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QListView>
#include <QPointer>
#include <QStringList>

#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/interface/InterfaceKit.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BPath.h"

namespace {

// The completion list of a panel's name field, which shows only while its
// panel does. A folder's listing is read on a thread and can come in after
// the panel closed; the toolkit then completes the name it last had again
// and shows its list, a window of its own that takes the next click or key
// from whatever window the user turns to.
class PanelCompletionList : public QListView
{
public:
	// The column must be the one the completer completes on, or the list would show other text.
	PanelCompletionList(QWidget* panel, int column) : fPanel(panel)
	{
		setEditTriggers(QAbstractItemView::NoEditTriggers);
		setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
		setSelectionBehavior(QAbstractItemView::SelectRows);
		setSelectionMode(QAbstractItemView::SingleSelection);
		setModelColumn(column);
	}

	void setVisible(bool visible) override
	{
		// Only showing is refused; hiding must work at any time. fPanel is null once the panel has
		// been destroyed.
		if (visible && (fPanel == nullptr || !fPanel->isVisible()))
			return;
		QListView::setVisible(visible);
	}

private:
	// Clears itself when the panel is deleted, so a late completion does not follow a dangling
	// pointer.
	QPointer<QWidget> fPanel;
};

std::mutex sHookLock;
file_panel_hook sHook;

// Returns a copy, so the hook runs without the lock held and may itself call set_file_panel_hook.
file_panel_hook CurrentHook()
{
	std::lock_guard<std::mutex> guard(sHookLock);
	return sHook;
}

} // namespace

void set_file_panel_hook(file_panel_hook hook)
{
	std::lock_guard<std::mutex> guard(sHookLock);
	sHook = std::move(hook);
}

// Only records what the panel is to be; the dialog is made at the first _ShowDialog(). Without a
// target, replies go to the application, and a flavor of 0 means files.
BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
                       uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message,
                       BRefFilter* filter, bool, bool hideWhenDone)
    : fMode(mode), fTarget(target != nullptr ? *target : be_app_messenger),
      fNodeFlavors(nodeFlavors == 0 ? B_FILE_NODE : nodeFlavors),
      fAllowsMultiple(allowMultipleSelection), fHideWhenDone(hideWhenDone), fMessage(message)
{
	assert(filter == nullptr && "file panels take no filters");
	(void)filter;
	interface_kit_init();
	if (directory != nullptr)
		SetPanelDirectory(directory);
}

BFilePanel::~BFilePanel()
{
	// The dialog has no parent that would delete it. Its handlers capture this panel, and deleting
	// the dialog ends those connections with it.
	delete fDialog;
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
	if (directory != nullptr)
		SetPanelDirectory(directory->Path().c_str());
}

void BFilePanel::SetPanelDirectory(const char* directory)
{
	// Stored even without a dialog, since _ShowDialog() and the hook's record read it from here.
	// The other setters work the same way.
	fDirectory = directory != nullptr ? directory : "";
	if (fDialog != nullptr)
		fDialog->setDirectory(QString::fromUtf8(fDirectory.c_str()));
}

void BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
	*directory = entry_ref();
	BEntry(fDirectory.c_str()).GetRef(directory);
}

void BFilePanel::SetSaveText(const char* text)
{
	fSaveText = text != nullptr ? text : "";
	if (fDialog != nullptr && fMode == B_SAVE_PANEL)
		fDialog->selectFile(QString::fromUtf8(fSaveText.c_str()));
}

void BFilePanel::SetNameFilter(const char* filter, const char* extension)
{
	fNameFilter = filter != nullptr ? filter : "";
	fExtension = extension != nullptr ? extension : "";
	if (fDialog != nullptr)
		_ApplyNameFilter();
}

// Extra filters count only while SetNameFilter() has given a main one; without it
// _ApplyNameFilter() offers "All Files (*)" alone.
void BFilePanel::AddNameFilter(const char* filter, const char* extension)
{
	fMoreFilters.emplace_back(filter != nullptr ? filter : "",
	                          extension != nullptr ? extension : "");
	if (fDialog != nullptr)
		_ApplyNameFilter();
}

// Rebuilds the whole list: the main filter, the extra ones in the order added, then "All Files
// (*)". Called on an open dialog, it also puts the pick back to the main filter.
void BFilePanel::_ApplyNameFilter()
{
	if (fNameFilter.empty()) {
		fDialog->setNameFilters({QStringLiteral("All Files (*)")});
		fDialog->setDefaultSuffix(QString());
		return;
	}
	QString filter = QString::fromUtf8(fNameFilter.c_str());
	QStringList filters = {filter};
	for (const auto& [more, extension] : fMoreFilters)
		filters.append(QString::fromUtf8(more.c_str()));
	filters.append(QStringLiteral("All Files (*)"));
	fDialog->setNameFilters(filters);
	fDialog->selectNameFilter(filter);
	// Only a save panel completes a typed name; an open panel must look for the name as it was
	// typed.
	fDialog->setDefaultSuffix(fMode == B_SAVE_PANEL ? QString::fromUtf8(fExtension.c_str())
	                                                : QString());
}

// With a hook installed no dialog is made: the hook gets the panel's settings and its answer takes
// the same way through _Reply() as a user's choice.
void BFilePanel::Show()
{
	if (file_panel_hook hook = CurrentHook()) {
		// Multiple selection is reported only for an open panel, as a save panel names one file.
		file_panel_record record = {fMode,       fDirectory,
		                            fSaveText,   fMode == B_OPEN_PANEL && fAllowsMultiple,
		                            fNameFilter, {}};
		for (const auto& [more, extension] : fMoreFilters)
			record.moreFilters.push_back(more);
		std::vector<std::string> chosen = hook(record);
		// An empty answer stands for a cancelled panel: nothing is sent. _Reply() relies on this,
		// as it reads the first path of a save panel.
		if (!chosen.empty())
			_Reply(chosen);
		return;
	}
	_ShowDialog();
}

void BFilePanel::Hide()
{
	if (fDialog != nullptr)
		fDialog->hide();
}

bool BFilePanel::IsShowing() const
{
	return fDialog != nullptr && fDialog->isVisible();
}

// The toolkit's own dialog, so that it is not modal and looks the same on
// every desktop.
void BFilePanel::_ShowDialog()
{
	// Made once and reused by later calls. Connecting the handlers again at each showing would
	// send one more reply every time.
	if (fDialog == nullptr) {
		fDialog = new QFileDialog;
		fDialog->setOption(QFileDialog::DontUseNativeDialog);
		fDialog->setWindowModality(Qt::NonModal);
		if (fMode == B_SAVE_PANEL) {
			fDialog->setAcceptMode(QFileDialog::AcceptSave);
			// Only the directory flavor alone gives a folder panel; any other value, a combination
			// included, picks files.
			fDialog->setFileMode(QFileDialog::AnyFile);
		} else if (fNodeFlavors == B_DIRECTORY_NODE) {
			fDialog->setFileMode(QFileDialog::Directory);
		} else {
			fDialog->setFileMode(fAllowsMultiple ? QFileDialog::ExistingFiles
			                                     : QFileDialog::ExistingFile);
		}
		_ApplyNameFilter();
		// A name typed without an extension takes the kind's picked.
		QObject::connect(fDialog, &QFileDialog::filterSelected, [this](const QString& picked) {
			if (fMode != B_SAVE_PANEL)
				return;
			// Stays empty when no filter matches, as for "All Files (*)", and the dialog then adds
			// no suffix.
			QString suffix;
			if (picked == QString::fromUtf8(fNameFilter.c_str()))
				suffix = QString::fromUtf8(fExtension.c_str());
			for (const auto& [more, extension] : fMoreFilters) {
				if (picked == QString::fromUtf8(more.c_str()))
					suffix = QString::fromUtf8(extension.c_str());
			}
			fDialog->setDefaultSuffix(suffix);
		});
		QObject::connect(fDialog, &QFileDialog::filesSelected, [this](const QStringList& files) {
			std::vector<std::string> paths;
			for (const QString& file : files)
				paths.push_back(file.toStdString());
			_Reply(paths);
		});
		// Needs the toolkit's own dialog, whose widgets exist by now. Each completer takes
		// ownership of its new list.
		for (QCompleter* completer : fDialog->findChildren<QCompleter*>())
			completer->setPopup(new PanelCompletionList(fDialog, completer->completionColumn()));
		// The name field's completion list is a window of its own, which
		// would stay on the screen, holding the keyboard, once the file it
		// offered was taken.
		QObject::connect(fDialog, &QDialog::finished, [this] {
			for (QCompleter* completer : fDialog->findChildren<QCompleter*>())
				if (completer->popup() != nullptr)
					completer->popup()->hide();
		});
	}
	fDialog->setWindowTitle(fMode == B_SAVE_PANEL ? QStringLiteral("Save")
	                                              : QStringLiteral("Open"));
	// Applied at every showing, so a reused dialog starts in the folder of the last reply. With no
	// folder set, the dialog keeps the one it has.
	if (!fDirectory.empty())
		fDialog->setDirectory(QString::fromUtf8(fDirectory.c_str()));
	// Comes after the folder, because a bare name is taken relative to the dialog's current
	// folder.
	if (fMode == B_SAVE_PANEL)
		fDialog->selectFile(QString::fromUtf8(fSaveText.c_str()));
	fDialog->show();
	// A dialog that is already open may lie behind other windows, and show() would leave it there.
	fDialog->raise();
}

// The caller's message serves as a template and is copied, so the fields of one reply don't turn
// up in the next. The standard code is used only when there is none.
BMessage BFilePanel::_ReplyMessage(uint32 standard) const
{
	return fMessage != nullptr ? BMessage(*fMessage) : BMessage(standard);
}

// Sends the choice to the target, in a form that depends on the mode. A save panel needs at least
// one path and uses only the first; an open panel sends a ref for each file.
void BFilePanel::_Reply(const std::vector<std::string>& paths)
{
	if (fMode == B_SAVE_PANEL) {
		// The file may not exist yet, so the reply holds its folder as a ref and its name as text:
		// "/home/me/notes" becomes "/home/me" and "notes".
		BPath path(paths.front().c_str());
		BPath folder;
		if (path.InitCheck() != B_OK || path.GetParent(&folder) != B_OK)
			return;
		entry_ref directory;
		BEntry(folder.Path()).GetRef(&directory);
		BMessage reply = _ReplyMessage(B_SAVE_REQUESTED);
		reply.AddRef("directory", &directory);
		std::string name = path.Leaf();
		// A name with a dot anywhere is left alone, including one the dialog has given a suffix.
		// With the extension "txt", "notes" becomes "notes.txt" and "notes.md" stays.
		if (!fExtension.empty() && name.find('.') == std::string::npos)
			name += "." + fExtension;
		reply.AddString("name", name.c_str());
		// Remembered so that the next showing starts where this file went.
		fDirectory = folder.Path();
		fTarget.SendMessage(&reply);
	} else {
		BMessage reply = _ReplyMessage(B_REFS_RECEIVED);
		for (const std::string& chosen : paths) {
			entry_ref ref;
			// A path that gives no ref is left out. The message is sent even if none remains, so
			// the target must cope with a reply without "refs".
			if (BEntry(chosen.c_str()).GetRef(&ref) == B_OK)
				reply.AddRef("refs", &ref);
		}
		entry_ref first;
		// The first ref decides the next starting folder; without one the old folder stays.
		if (reply.FindRef("refs", &first) == B_OK)
			fDirectory = first.directory;
		fTarget.SendMessage(&reply);
	}
	// The toolkit hides a dialog when it is accepted, so a panel that is to stay open is shown
	// again. After a hook's answer there may be no dialog.
	if (!fHideWhenDone && fDialog != nullptr)
		fDialog->show();
}
