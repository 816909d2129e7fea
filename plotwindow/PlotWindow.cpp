// The commands both plotters' main windows share.
#include "plotwindow/PlotWindow.h"

#include <functional>
#include <iterator>
#include <vector>

#include "datamodel/QVData.h"
#include "graph/AxisReply.h"
#include "graph/KGAbscissa.h"
#include "graph/KGGraphAxis.h"
#include "graph/KGOrdinate.h"
#include "graph/KGStdGraph.h"
#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/app/LooperLock.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPictureButton.h"
#include "platform/storage/TemporaryFile.h"
#include "plotwindow/PlotApplication.h"
#include "plotwindow/PlotAxes.h"
#include "plotwindow/PlotChrome.h"
#include "plotwindow/PlotClipboard.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotGraph.h"
#include "plotwindow/PlotPanel.h"
#include "plotwindow/PlotRecordsWindow.h"
#include "plotwindow/RecentFiles.h"
#include "services/broadcast/SuiteProtocol.h"

PlotWindow::PlotWindow(BRect frame, const char* title, const SPlotProgram& program,
                       const SMenuEntry* dataItems, size_t count)
    : BWindow(frame, title, B_TITLED_WINDOW, 0), fBar(BuildPlotMenuBar(dataItems, count, this))
{
	fSaveAsItem = fBar->FindItem(kMsgSaveDocumentAs);
	fPrintItem = fBar->FindItem(kMsgPrint);
	fAllowMarkingItem = fBar->FindItem(kMsgAllowMarking);
	for (size_t i = 0; i < std::size(kClearStatuses); i++)
		fClearItems[i] = fBar->FindItem(kClearStatuses[i].command);
	fFiles = std::make_unique<PlotFileSide>(this, program);
	_FillRecentMenu();
	// No sets yet; the derived window's are not there to be asked.
	fBar->FindItem(kRemoveSetLabel)->SetEnabled(false);
	AddShortcut('S', 0, new BMessage(kMsgSaveDocument));
	AddShortcut('P', 0, new BMessage(kMsgPrint));
	AddShortcut('E', 0, new BMessage(kMsgExport));
	fUndoItem = fBar->FindItem(kMsgUndo);
	fRedoItem = fBar->FindItem(kMsgRedo);
	_UpdateUndoItems();
}

// The record table reads the sets: it goes first.
PlotWindow::~PlotWindow()
{
	if (PlotRecordsWindow* records = RecordsWindow(); records != nullptr) {
		records->Lock();
		records->Quit();
	}
}

void PlotWindow::AttachPlot(PlotGraph* plot, PlotPanel* panel)
{
	fPlot = plot;
	// Files dropped on the plot come to the window (its next handler) and go
	// on to the application, which adds their sets.
	fPlot->SetAcceptsDroppedFiles(true);
	fChrome = std::make_unique<PlotChrome>(this, fBar, plot, panel);
}

BMenuBar* PlotWindow::MenuBar() const
{
	return fBar;
}

bool PlotWindow::QuitRequested()
{
	switch (fFiles->CheckSave()) {
	case PlotFileSide::kCancel:
		return false;
	case PlotFileSide::kSaveFirst:
		fFiles->ShowSavePanel(PlotFileSide::kQuitAfterSave);
		return false;
	case PlotFileSide::kGoOn:
		break;
	}
	// Answered once: the application's own round of questions goes through.
	fFiles->SetChanged(false);
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	return true;
}

void PlotWindow::FrameResized(float, float)
{
	// The chrome resizes the window while it is being built.
	if (fChrome != nullptr)
		fChrome->AdjustScrollBar();
}

void PlotWindow::MenusBeginning()
{
	bool any = CountSets() > 0;
	fSaveAsItem->SetEnabled(any);
	fPrintItem->SetEnabled(any);
	for (size_t i = 0; i < std::size(kClearStatuses); i++)
		fClearItems[i]->SetEnabled(HasStatus(kClearStatuses[i].status));
	_FillRemoveMenu();
	_UpdateUndoItems();
}

// At once, not only before a menu opens: a disabled item's shortcut does
// nothing.
void PlotWindow::_UpdateUndoItems()
{
	fUndoItem->SetEnabled(fUndo.CanUndo());
	fRedoItem->SetEnabled(fUndo.CanRedo());
}

void PlotWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	const bool undoable = (target == this || target == nullptr) && IsUndoable(message);
	if (undoable)
		BeginUndoStep();
	BWindow::DispatchMessage(message, target);
	if (undoable)
		EndUndoStep();
}

bool PlotWindow::IsUndoable(const BMessage* message) const
{
	for (const SClearStatusEntry& entry : kClearStatuses)
		if (message->what == entry.command)
			return true;
	// The reset after new data came is no step of the user's.
	const char* source = nullptr;
	if (message->what == kMsgResetAxes)
		return message->FindString("source", &source) == B_OK;
	return message->what == kMsgAxisReply;
}

std::vector<QVData*> PlotWindow::_ShownSets() const
{
	std::vector<QVData*> sets;
	for (long i = 0; i < CountSets(); i++)
		sets.push_back(DataSet(i));
	return sets;
}

void PlotWindow::BeginUndoStep()
{
	if (fStepDepth++ > 0)
		return;
	fStepLooks.Take(_ShownSets());
	fStepChoices.MakeEmpty();
	WriteChoices(&fStepChoices);
}

namespace {

bool SameMessage(const BMessage& a, const BMessage& b)
{
	const ssize_t size = a.FlattenedSize();
	if (size != b.FlattenedSize() || size < 0)
		return false;
	std::vector<char> first(static_cast<size_t>(size)), second(static_cast<size_t>(size));
	return a.Flatten(first.data(), size) == B_OK && b.Flatten(second.data(), size) == B_OK &&
	       first == second;
}

// What of the choices a document keeps: the sets' looks and what a plotter
// writes under kKeptChoicesField.
BMessage KeptChoices(const BMessage& choices)
{
	BMessage kept;
	AddSetLooks(SetLooksOf(choices), &kept);
	BMessage own;
	if (choices.FindMessage(PlotWindow::kKeptChoicesField, &own) == B_OK)
		kept.AddMessage(PlotWindow::kKeptChoicesField, &own);
	return kept;
}

// The submenu's items become one per label, each with `what` and the
// message's `fill`. Items added or taken out rebuild a menu that is open,
// so a menu that already holds those labels is left alone: the window fills
// them when their contents change, and the opening menus find them so.
void FillSubmenu(BMenuItem* parent, const std::vector<std::string>& labels, uint32 what,
                 const std::function<void(size_t, BMessage*)>& fill, BHandler* target)
{
	BMenu* menu = parent->Submenu();
	bool same = menu->CountItems() == int32(labels.size());
	for (int32 i = 0; same && i < menu->CountItems(); i++)
		same = labels[size_t(i)] == menu->ItemAt(i)->Label();
	parent->SetEnabled(!labels.empty());
	if (same)
		return;
	while (menu->CountItems() > 0)
		delete menu->RemoveItem(int32(0));
	for (size_t i = 0; i < labels.size(); i++) {
		auto* message = new BMessage(what);
		fill(i, message);
		auto* item = new BMenuItem(labels[i].c_str(), message);
		item->SetTarget(target);
		menu->AddItem(item);
	}
}

} // namespace

void PlotWindow::EndUndoStep()
{
	if (fStepDepth == 0 || --fStepDepth > 0)
		return;
	SUndoStep step;
	step.records = fStepLooks.Changes(_ShownSets());
	fStepLooks.Clear();
	BMessage after;
	WriteChoices(&after);
	if (!SameMessage(fStepChoices, after)) {
		step.changesDocument = !SameMessage(KeptChoices(fStepChoices), KeptChoices(after));
		step.choicesBefore = fStepChoices;
		step.choicesAfter = after;
	}
	step.changesDocument = step.changesDocument || !step.records.empty();
	const bool changesDocument = step.changesDocument;
	fUndo.Push(std::move(step));
	_UpdateUndoItems();
	if (changesDocument)
		NoteChange();
}

void PlotWindow::WriteChoices(BMessage* choices) const
{
	if (fPlot == nullptr)
		return;
	BMessage x, y;
	static_cast<const KGGraphAxis*>(fPlot->XAxis())->Archive(&x);
	static_cast<const KGGraphAxis*>(fPlot->YAxis())->Archive(&y);
	choices->AddMessage("undo:xaxis", &x);
	choices->AddMessage("undo:yaxis", &y);
	choices->AddString("undo:xlabel", fPlot->GetXLabel());
	choices->AddString("undo:ylabel", fPlot->GetYLabel());
	std::vector<SSetLook> looks;
	for (long i = 0; i < CountSets(); i++)
		looks.push_back(SetLook(i));
	AddSetLooks(looks, choices);
}

void PlotWindow::ReadChoices(const BMessage& choices)
{
	const std::vector<SSetLook> looks = SetLooksOf(choices);
	for (long i = 0; i < CountSets() && size_t(i) < looks.size(); i++)
		RestoreSetLook(i, looks[size_t(i)]);
	if (fPlot == nullptr)
		return;
	BMessage axis;
	const char* label = nullptr;
	if (choices.FindMessage("undo:xaxis", &axis) == B_OK)
		fPlot->XAxis()->SetValues(&axis);
	if (choices.FindMessage("undo:yaxis", &axis) == B_OK)
		fPlot->YAxis()->SetValues(&axis);
	if (choices.FindString("undo:xlabel", &label) == B_OK)
		fPlot->SetXLabel(label);
	if (choices.FindString("undo:ylabel", &label) == B_OK)
		fPlot->SetYLabel(label);
	fChrome->PositionOdometer();
	fPlot->ForceReDraw();
}

void PlotWindow::RestoreSetLook(long, const SSetLook&)
{
}

// Records first, recalculated as marks are; then the choices, which a
// plotter reads after the records it regroups.
void PlotWindow::_UndoOrRedo(EStepDirection direction)
{
	const SUndoStep* step = direction == kBackward ? fUndo.Undo() : fUndo.Redo();
	_UpdateUndoItems();
	if (step == nullptr)
		return;
	if (ApplyRecordChanges(*step, direction, _ShownSets()))
		if (auto* application = dynamic_cast<PlotApplication*>(be_app))
			application->RecalculateSets();
	const BMessage& choices = direction == kBackward ? step->choicesBefore : step->choicesAfter;
	if (!choices.IsEmpty())
		ReadChoices(choices);
	fFiles->SetChanged(!fUndo.AtSaved());
}

// The program's documents and data files the desktop used last, newest first;
// each item names its file by path. Read when the window opens and after each
// document it opens or saves, not as the menu opens: the list may be long,
// and a menu changed as it opens may be built again under the pointer.
void PlotWindow::_FillRecentMenu()
{
	const SPlotProgram& program = fFiles->Program();
	std::vector<std::string> paths = RecentFiles(
	    [&program](const std::string& type) { return IsDocumentOf(type, program); }, kRecentItems);
	FillSubmenu(
	    fBar->FindItem(kOpenRecentLabel), paths, kMsgOpenRecent,
	    [&paths](size_t i, BMessage* message) { message->AddString("path", paths[i].c_str()); },
	    this);
}

// A set's name (an empty one as "No Name", as the printed footer does) for
// each set shown, in order.
void PlotWindow::_FillRemoveMenu()
{
	std::vector<std::string> names;
	for (long i = 0; i < CountSets(); i++) {
		const char* name = DataSet(i)->SetName();
		names.push_back(name[0] != '\0' ? name : "No Name");
	}
	FillSubmenu(
	    fBar->FindItem(kRemoveSetLabel), names, kMsgRemoveSet,
	    [](size_t i, BMessage* message) { message->AddInt32("index", int32(i)); }, this);
}

// As Open… does: asked first while the changed flag is set.
void PlotWindow::_OpenRecent(const BMessage* message)
{
	const char* path = nullptr;
	if (message->FindString("path", &path) != B_OK || path == nullptr)
		return;
	switch (fFiles->CheckSave()) {
	case PlotFileSide::kCancel:
		return;
	case PlotFileSide::kSaveFirst:
		fFiles->ShowSavePanel();
		return;
	case PlotFileSide::kGoOn:
		break;
	}
	std::string folder, name;
	SplitFilePath(path, &folder, &name);
	BMessage refs(B_REFS_RECEIVED);
	entry_ref ref(folder.c_str(), name.c_str());
	refs.AddRef("refs", &ref);
	fFiles->HandleCommand(&refs, this);
	_FillRecentMenu();
}

void PlotWindow::_RemoveSet(const BMessage* message)
{
	int32 index = -1;
	if (message->FindInt32("index", &index) != B_OK || index < 0 || index >= CountSets())
		return;
	RemoveSet(index);
	NoteChange();
	// The steps name the sets by their place and their records by the set:
	// with a set gone they would change the wrong ones, so they go too.
	fUndo = PlotUndoStack();
	_UpdateUndoItems();
	_FillRemoveMenu();
}

void PlotWindow::MessageReceived(BMessage* message)
{
	// The keys reach what the menu offers only while it offers it.
	const bool needsSets = message->what == kMsgSaveDocument || message->what == kMsgPrint;
	if (needsSets && CountSets() == 0)
		return;
	if (fFiles->HandleCommand(message, this)) {
		// Saved or opened: the document is as the current step leaves it.
		if (!fFiles->IsChanged())
			fUndo.MarkSaved();
		// A document opened or saved is the list's newest.
		_FillRecentMenu();
		return;
	}
	switch (message->what) {
	case kMsgAllowMarking:
		fAllowMarking = !fAllowMarkingItem->IsMarked();
		fAllowMarkingItem->SetMarked(fAllowMarking);
		break;
#define QV_CLEAR_STATUS(name, code, status, item)                                                  \
	case code:                                                                                     \
		ClearStatus(status);                                                                       \
		break;
#include "plotwindow/ClearStatuses.def"
#undef QV_CLEAR_STATUS
	case B_SIMPLE_DATA:
		be_app->PostMessage(message);
		break;
	case B_COPY:
		_Copy();
		break;
	case kMsgShowRecords:
		_ShowRecords();
		break;
	case B_PASTE:
		_Paste();
		break;
	case kMsgOpenRecent:
		_OpenRecent(message);
		break;
	case kMsgRemoveSet:
		_RemoveSet(message);
		break;
	case kMsgSetAxes:
		OpenAxisEditor(this, fPlot);
		break;
	case kMsgUndo:
		_UndoOrRedo(kBackward);
		break;
	case kMsgRedo:
		_UndoOrRedo(kForward);
		break;
	case kMsgAxisReply:
		ApplyAxisReply(fPlot, message);
		fChrome->PositionOdometer();
		break;
	case PlotChrome::kMsgPanel:
		ShowHideDisplay(fChrome->PanelButton()->Value() > 0);
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

void PlotWindow::_Copy()
{
	std::string whyNot;
	if (!CopyPlot(fPlot, &whyNot))
		show_info_alert("CopyError", ("The Plot Could Not Be Copied: " + whyNot + ".").c_str());
}

// The table goes to the application, which adds its sets as a program's.
void PlotWindow::_Paste()
{
	std::string text;
	if (!ClipboardTable(&text)) {
		show_info_alert("PasteError", "The Clipboard Holds No Table Of Text.");
		return;
	}
	BMessage table(PlotApplication::kMsgTableText);
	table.AddData("text", B_RAW_TYPE, text.data(), ssize_t(text.size()), false);
	be_app->PostMessage(&table);
}

void PlotWindow::PanelInUse()
{
	fChrome->PanelInUse();
	LooperLock lock(this);
	_FillRemoveMenu();
}

void PlotWindow::ShowHideDisplay(bool show)
{
	fChrome->ShowHideDisplay(show);
}

void PlotWindow::NoteChange()
{
	fFiles->SetChanged(true);
	RecordsChanged();
}

void PlotWindow::RecordsChanged()
{
	if (fRecords.IsValid())
		fRecords.SendMessage(PlotRecordsWindow::kMsgReload);
}

PlotRecordsWindow* PlotWindow::RecordsWindow() const
{
	return fRecords.IsValid() ? fRecordsWindow : nullptr;
}

void PlotWindow::_ShowRecords()
{
	if (RecordsWindow() != nullptr) {
		LooperLock lock(fRecordsWindow);
		fRecordsWindow->Activate();
		return;
	}
	fRecordsWindow = new PlotRecordsWindow(this);
	fRecords = BMessenger(fRecordsWindow);
}

BMessage* PlotWindow::ArchiveAll() const
{
	auto document = std::make_unique<BMessage>();
	std::string whyNot;
	if (ArchiveDocument(document.get(), &whyNot) != B_OK)
		return nullptr;
	return document.release();
}

status_t PlotWindow::ArchiveDocument(BMessage* document, std::string* whyNot) const
{
	status_t archived = ArchiveDataSets(DocumentSets(), document, whyNot);
	if (archived != B_OK)
		return archived;
	// A table set is kept as its description; the looks go with the sets
	// held in memory, in their order.
	std::vector<SSetLook> looks;
	for (long i = 0; i < CountSets(); i++) {
		const STableSet* table = TableSetAt(i);
		if (table == nullptr) {
			looks.push_back(SetLook(i));
			continue;
		}
		BMessage item;
		ArchiveTableSet(*table, &item);
		if (document->AddMessage(kTableSetField, &item) != B_OK) {
			*whyNot = "a table set could not be added";
			return B_NO_MEMORY;
		}
	}
	archived = AddSetLooks(looks, document);
	if (archived != B_OK)
		*whyNot = "the sets' looks could not be added";
	return archived;
}

std::vector<const QVData*> PlotWindow::DocumentSets() const
{
	std::vector<const QVData*> sets;
	for (long i = 0; i < CountSets(); i++) {
		if (TableSetAt(i) == nullptr)
			sets.push_back(DataSet(i));
	}
	return sets;
}

bool PlotWindow::ShowsTableSets() const
{
	for (long i = 0; i < CountSets(); i++) {
		if (TableSetAt(i) != nullptr)
			return true;
	}
	return false;
}

// A document's sets join those shown; the title stays.
void PlotWindow::AddDocumentSets(std::vector<std::unique_ptr<QVData>> sets,
                                 const std::vector<SSetLook>& looks,
                                 const std::vector<STableSet>& tables)
{
	for (size_t i = 0; i < sets.size(); i++)
		AddDocumentSet(sets[i].release(), i < looks.size() ? looks[i] : SSetLook());
	for (const STableSet& table : tables)
		AddTableSet(table);
	DocumentOpened();
}

KGStdGraph* PlotWindow::PrintedPlot() const
{
	return fPlot;
}

std::vector<std::string> PlotWindow::PrintedNames() const
{
	std::vector<std::string> names;
	for (long i = 0; i < CountSets(); i++)
		names.push_back(DataSet(i)->SetName());
	return names;
}

std::vector<BView*> PlotWindow::PrintedStatistics() const
{
	std::vector<BView*> statistics;
	for (long i = 0; i < CountSets(); i++)
		statistics.push_back(StatisticsView(i));
	return statistics;
}
