// PlotFileSide: the file side of a plotter's main window, the same in both
// plotters: the document (its name, the data folder, the changed flag, the
// question before it would be lost), saving and opening plot documents
// through their panels, and the File menu's commands, the export's
// (PlotExporter) and the printing's (PlotPrinter) handed on. It reads and
// writes the preferences kept between runs (PlotPreferences). The window
// owns one and hands it the document message it builds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/app/BMessenger.h"
#include "platform/storage/BPath.h"
#include "platform/support/BRect.h"
#include "platform/support/entry_ref.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotExporter.h"
#include "plotwindow/PlotPrinter.h"
#include "plotwindow/PlotProgram.h"

// The save panel's second kind of file.
constexpr char kDataFileFilter[] = "Data files (*.qvd2)";
constexpr char kDataFileExtension[] = "qvd2";

class BFilePanel;
class BMessage;
class BView;
class BWindow;
class KGStdGraph;

// A file the plotter was given and cannot open: the line "PROGRAM: PATH: not
// opened: WHY" on stderr, and the alert `title` with `text`, the file's name
// and the reason.
void TellNotOpened(const char* title, const char* text, const entry_ref& ref,
                   const std::string& why);

// What the file side asks of the window it serves.
class PlotFileClient
{
public:
	virtual ~PlotFileClient() = default;
	// The sets shown, in order, for a document.
	virtual std::vector<const QVData*> DocumentSets() const = 0;
	// Whether a set shown is a table's, which only a document describes.
	virtual bool ShowsTableSets() const = 0;
	// The document of the sets shown and how each is drawn; why not when one
	// message would not hold them.
	virtual status_t ArchiveDocument(BMessage* document, std::string* whyNot) const = 0;
	// A document's sets join those shown (the client takes them), each drawn
	// as its look says (SetLooksOf).
	virtual void AddDocumentSets(std::vector<std::unique_ptr<QVData>> sets,
	                             const std::vector<SSetLook>& looks,
	                             const std::vector<STableSet>& tables) = 0;
	// What a printout shows: the plot and each set's statistics view.
	virtual KGStdGraph* PrintedPlot() const = 0;
	virtual std::vector<BView*> PrintedStatistics() const = 0;
	// The names of the sets shown, table sets among them, for a printout.
	virtual std::vector<std::string> PrintedNames() const = 0;
};

class PlotFileSide
{
public:
	// Reads the preferences: a stored position moves `window`, a stored
	// folder becomes the data folder (the home folder otherwise).
	PlotFileSide(BWindow* window, const SPlotProgram& program);
	// Writes the window's position and the data folder.
	~PlotFileSide();
	PlotFileSide(const PlotFileSide&) = delete;
	PlotFileSide& operator=(const PlotFileSide&) = delete;

	enum ECheckSave
	{
		kGoOn,
		kCancel,
		// The user chose Save: the caller shows the save panel; opening
		// drops what it was about to do, quitting quits once saved.
		kSaveFirst,
	};
	// The File menu's commands and the panels' replies: Open…, Save As…,
	// Print Setup…, Print…, Export…, B_SAVE_REQUESTED, kMsgSaveThenQuit, kMsgSaveDocument, the
	// export panel's and the export size dialog's replies and B_REFS_RECEIVED. False for any other
	// message.
	bool HandleCommand(BMessage* message, PlotFileClient* client);

	// Asks "Save Changes To The Data?" while the changed flag is set.
	ECheckSave CheckSave() const;

	// The save panel's reply ("directory", "name"): saves `document` there,
	// which becomes the data folder and the document name. Shows the
	// "FileError" alert, with the reason, and returns false when it could not
	// be saved; a name longer than the 63 characters a document name holds is
	// refused so, and so is a document that could not be built (`unbuilt`
	// says why), without a write.
	bool SaveAsFile(const BMessage* reply, const BMessage& document,
	                const std::string& unbuilt = "");
	// The same for the sets, saved as a version-2 data file, which holds
	// sets of any size (and not how the window draws them).
	bool SaveAsDataFile(const BMessage* reply, const std::vector<const QVData*>& sets,
	                    const std::string& unbuilt = "");
	// Whether a name chosen in the save panel is one of a data file, which
	// a save writes in place of a document: it ends ".qvd2".
	static bool IsDataFileName(const char* name);

	// The "ReadError" alert on what a document (`source`, the file's name) or
	// a message from a program (no `source`) held that its sets did not take,
	// a line of `damage` each (DataSetsOf).
	static void AlertDamage(const std::string& source, const std::vector<std::string>& damage);

	// The open panel's refs message: checks the first file's type and that it
	// opens, alerting "TFile" or "OFile" otherwise; its folder and name become
	// the data folder and the proposed save name, and `document` receives its
	// message, or `sets` the sets of a version-2 data file, read straight
	// from the file. False when there is nothing to add.
	bool OpenFile(const BMessage* refs, BMessage* document,
	              std::vector<std::unique_ptr<QVData>>* sets);

	// What follows a save through the save panel.
	enum EAfterSave
	{
		kStayOpen,
		// The quit question's Save: the window quits once the document is
		// saved (and stays when the save fails or the panel is cancelled).
		kQuitAfterSave,
	};
	// The panels, made at the first use; they reply to the window and start
	// in the data folder, the save panel proposing the document name and the
	// export panel the document name as a PNG file.
	void ShowOpenPanel();
	void ShowSavePanel(EAfterSave after = kStayOpen);
	void ShowExportPanel();

	bool IsChanged() const { return fChanged; }
	void SetChanged(bool changed) { fChanged = changed; }
	const char* DocumentName() const { return fDocumentName; }
	const BPath& DataDirectory() const { return fDataDirectory; }
	// The document last saved or opened; unset before.
	const entry_ref& DocumentRef() const { return fDocument; }
	const SPlotProgram& Program() const { return fProgram; }

	static constexpr size_t kNameLength = 64;

private:
	// Writes `name` in `folder`: B_OK, or why not.
	using FileWriter =
	    std::function<status_t(const char* folder, const char* name, std::string* whyNot)>;
	bool _SaveAs(const BMessage* reply, const std::string& unbuilt, const FileWriter& write);
	void _SetDocumentName(const char* name);
	// The file opened or saved goes to the top of the desktop's recently-used
	// list.
	void _NoteRecent(const entry_ref& ref) const;
	void _UpdatePanels();

	BWindow* fWindow;
	SPlotProgram fProgram;
	std::unique_ptr<BFilePanel> fOpenPanel;
	std::unique_ptr<BFilePanel> fSavePanel;
	PlotExporter fExporter;
	PlotPrinter fPrinter;
	entry_ref fDocument;
	BPath fDataDirectory;
	char fDocumentName[kNameLength] = "Untitled";
	bool fChanged = false;
};
