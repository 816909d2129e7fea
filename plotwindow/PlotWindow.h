// PlotWindow: what both plotters' main windows are: the menu bar with the
// File menu and the Data menu's marking items, the chrome around the plot,
// the file side, and the commands those carry (documents, printing, the
// marking switch, clearing a status, the axis editor, the panel button). A
// plotter's window derives from it, makes its plot and panel, adds its own
// Data menu items and commands, and answers for its sets.
#pragma once

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BWindow.h"
#include "plotwindow/PlotFileSide.h"
#include "plotwindow/PlotMenus.h"
#include "plotwindow/PlotUndo.h"
#include "services/broadcast/EDataStatus.h"

class BMenuItem;
class PlotChrome;
class PlotGraph;
class PlotPanel;
class PlotRecordsWindow;

class PlotWindow : public BWindow, public PlotFileClient
{
public:
	// The menu bar with `dataItems` after the marking items, and the file
	// side, which reads the preferences (and may move the window).
	PlotWindow(BRect frame, const char* title, const SPlotProgram& program,
	           const SMenuEntry* dataItems, size_t count);
	~PlotWindow() override;

	// A command the window can undo is one undo step: what it changed of the
	// records and of the choices (IsUndoable).
	void DispatchMessage(BMessage* message, BHandler* target) override;
	void MessageReceived(BMessage* message) override;
	void MenusBeginning() override;
	void FrameResized(float width, float height) override;
	// Closing loses the marks and statuses the user applied as surely as
	// opening another document does: the same question is asked first. Its
	// Save shows the save panel, and the window quits once the document is
	// saved.
	bool QuitRequested() override;

	// A set's box joined the panel, which shows; locks the window.
	void PanelInUse();
	void ShowHideDisplay(bool show);
	bool AllowMarking() const { return fAllowMarking; }
	// Marks or statuses the user applied that a document would keep; the
	// record table reads them again.
	void NoteChange();
	// Around a command from elsewhere (marks, a set box's choice): what it
	// changes between the two calls becomes one undo step. Lock the window.
	void BeginUndoStep();
	void EndUndoStep();
	const PlotUndoStack& UndoStack() const { return fUndo; }
	// The message of the choices into which a plotter writes those a
	// document keeps: a step that changes them changes the document.
	static constexpr const char* kKeptChoicesField = "undo:kept";
	// Sets were added or their records changed: the record table, when it is
	// open, reads them again.
	void RecordsChanged();
	// Data ▸ Show Records' window while it is open, else nullptr.
	PlotRecordsWindow* RecordsWindow() const;
	// The 'QVda' document of every set, archived deeply; nullptr when one
	// message would not hold them.
	BMessage* ArchiveAll() const;

	std::vector<const QVData*> DocumentSets() const override;
	bool ShowsTableSets() const override;
	status_t ArchiveDocument(BMessage* document, std::string* whyNot) const override;
	// Each set as the window adds one, then DocumentOpened.
	void AddDocumentSets(std::vector<std::unique_ptr<QVData>> sets,
	                     const std::vector<SSetLook>& looks,
	                     const std::vector<STableSet>& tables) override;
	KGStdGraph* PrintedPlot() const override;
	std::vector<BView*> PrintedStatistics() const override;
	std::vector<std::string> PrintedNames() const override;

	// The sets the window shows, in order; the data set of each.
	virtual long CountSets() const = 0;
	virtual QVData* DataSet(long index) const = 0;
	// The table the set at `index` lives in, for a set whose records stay on
	// its server (its data set holds none); nullptr for a set in memory.
	virtual const STableSet* TableSetAt(long /*index*/) const { return nullptr; }
	// A table set from a document or a program, added as AddDocumentSet adds
	// a set; the data set that stands for it in the window, nullptr when the
	// plotter shows no table sets.
	virtual QVData* AddTableSet(const STableSet& /*table*/) { return nullptr; }

	PlotChrome* Chrome() const { return fChrome.get(); }
	PlotFileSide* FileSide() const { return fFiles.get(); }
	BMenuBar* MenuBar() const;

protected:
	// Builds the chrome around the plot and the panel; the derived window's
	// constructor calls it once it has made them.
	void AttachPlot(PlotGraph* plot, PlotPanel* panel);

	virtual bool HasStatus(EDataStatus status) const = 0;
	// Every record of `status` becomes normal; the sets are recalculated
	// and redrawn. Calls NoteChange when something changed.
	virtual void ClearStatus(EDataStatus status) = 0;
	// How the set is drawn, as a document keeps it.
	virtual SSetLook SetLook(long index) const = 0;
	// A set from an opened document (ownership passes) drawn as `look` says,
	// and after the last of them the plot rescaled.
	virtual void AddDocumentSet(QVData* data, const SSetLook& look) = 0;
	virtual void DocumentOpened() = 0;
	// The table the second printed page shows for the set.
	virtual BView* StatisticsView(long index) const = 0;
	// The set at `index` goes with its box (Data ▸ Remove Set), and the plot
	// is drawn again without it.
	virtual void RemoveSet(long index) = 0;

	// The commands an undo step is kept for: the Unselect items, the axis
	// editor's reply and Reset Axes from the menu; a plotter adds its own.
	virtual bool IsUndoable(const BMessage* message) const;
	// The choices an undo gives back: the axes with their captions and the
	// sets' looks; a plotter adds its own, and reading them back sets its
	// own, recalculates, then lets the window set the axes and looks.
	virtual void WriteChoices(BMessage* choices) const;

	virtual void ReadChoices(const BMessage& choices);
	// A set's look given back by an undo.
	virtual void RestoreSetLook(long index, const SSetLook& look);

private:
	// Edit ▸ Copy: the plot as pictures; Edit ▸ Paste: a table of text as sets.
	void _Copy();
	void _Paste();
	void _ShowRecords();

	PlotGraph* fPlot = nullptr;
	std::unique_ptr<PlotChrome> fChrome;
	std::unique_ptr<PlotFileSide> fFiles;
	BMenuBar* fBar;
	void _FillRecentMenu();
	void _FillRemoveMenu();
	void _OpenRecent(const BMessage* message);
	void _RemoveSet(const BMessage* message);

	// How many files Open Recent offers.
	static constexpr size_t kRecentItems = 10;

	BMenuItem* fSaveAsItem;
	BMenuItem* fPrintItem;
	BMenuItem* fAllowMarkingItem;
	// The "Unselect" items, in the order of kClearStatuses.
	BMenuItem* fClearItems[std::size(kClearStatuses)] = {};
	bool fAllowMarking = true;
	BMenuItem* fUndoItem;
	BMenuItem* fRedoItem;
	PlotUndoStack fUndo;
	// What a step being recorded started from; nesting counted.
	int32 fStepDepth = 0;
	RecordLooks fStepLooks;
	BMessage fStepChoices;

	std::vector<QVData*> _ShownSets() const;
	void _UndoOrRedo(EStepDirection direction);
	void _UpdateUndoItems();
	PlotRecordsWindow* fRecordsWindow = nullptr;
	// Whether the record table is still open.
	BMessenger fRecords;
};
