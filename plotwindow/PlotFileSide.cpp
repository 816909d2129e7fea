// Documents: saving and opening them, the question before losing changes.
#include "plotwindow/PlotFileSide.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include "datamodel/QVData.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/BWindow.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/FindDirectory.h"
#include "platform/support/BMessage.h"
#include "plotwindow/DataFileSets.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotMenus.h"
#include "plotwindow/PlotPreferences.h"
#include "plotwindow/RecentFiles.h"
#include "plotwindow/ReferencedSets.h"
#include "services/Formatting.h"

void TellNotOpened(const char* title, const char* text, const entry_ref& ref,
                   const std::string& why)
{
	fprintf(stderr, "%s: %s: not opened: %s\n", program_invocation_short_name, ref.Path().c_str(),
	        why.c_str());
	std::string shown = std::string(text) + ": " + ref.name + " (" + why + ")";
	show_info_alert(title, shown.c_str());
}

PlotFileSide::PlotFileSide(BWindow* window, const SPlotProgram& program)
    : fWindow(window), fProgram(program), fExporter(window), fPrinter(window, program.jobName)
{
	find_directory(B_USER_DIRECTORY, &fDataDirectory);
	SPlotPreferences prefs = ReadPlotPreferences(fProgram.prefsName);
	if (prefs.hasPosition)
		fWindow->MoveTo(prefs.position);
	if (prefs.hasDataFolder)
		fDataDirectory.SetTo(prefs.dataFolder.c_str());
}

PlotFileSide::~PlotFileSide()
{
	fExporter.CloseDialog();
	WritePlotPreferences(fProgram.prefsName, fWindow->Frame().LeftTop(), fDataDirectory.Path());
}

void PlotFileSide::ShowOpenPanel()
{
	if (fOpenPanel == nullptr) {
		BMessenger target(fWindow);
		fOpenPanel = std::make_unique<BFilePanel>(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE, true,
		                                          nullptr, nullptr, false, true);
		fOpenPanel->SetNameFilter(fProgram.openFilter != nullptr ? fProgram.openFilter
		                                                         : fProgram.nameFilter);
		_UpdatePanels();
	}
	fOpenPanel->Show();
}

void PlotFileSide::ShowSavePanel(EAfterSave after)
{
	if (fSavePanel == nullptr) {
		BMessenger target(fWindow);
		fSavePanel = std::make_unique<BFilePanel>(B_SAVE_PANEL, &target);
		fSavePanel->SetNameFilter(fProgram.nameFilter, fProgram.extension);
		fSavePanel->AddNameFilter(kDataFileFilter, kDataFileExtension);
		_UpdatePanels();
	}
	// Set at every showing: a panel the quit question showed and the user
	// cancelled saves as Save As… does when Save As… shows it again.
	fSavePanel->SetMessage(after == kQuitAfterSave ? new BMessage(kMsgSaveThenQuit) : nullptr);
	fSavePanel->Show();
}

void PlotFileSide::ShowExportPanel()
{
	if (fExporter.MakePanel())
		_UpdatePanels();
	fExporter.ShowPanel();
}

void PlotFileSide::_UpdatePanels()
{
	const char* folder = fDataDirectory.Path();
	if (folder == nullptr || !BEntry(folder).IsDirectory())
		return;
	if (fOpenPanel != nullptr)
		fOpenPanel->SetPanelDirectory(folder);
	if (fSavePanel != nullptr) {
		fSavePanel->SetPanelDirectory(folder);
		fSavePanel->SetSaveText(fDocumentName);
	}
	fExporter.UpdatePanel(folder, fDocumentName);
}

bool PlotFileSide::HandleCommand(BMessage* message, PlotFileClient* client)
{
	switch (message->what) {
	case kMsgOpenDocument:
		switch (CheckSave()) {
		case kGoOn:
			ShowOpenPanel();
			break;
		case kSaveFirst:
			ShowSavePanel();
			break;
		case kCancel:
			break;
		}
		return true;
	case kMsgSaveDocumentAs:
		ShowSavePanel();
		return true;
	case kMsgSaveDocument:
		if (fDocument.name.empty()) {
			ShowSavePanel();
			return true;
		}
		[[fallthrough]];
	case B_SAVE_REQUESTED:
	case kMsgSaveThenQuit: {
		BMessage reply(*message);
		// Saving in place answers as the save panel would for the same file.
		if (message->what == kMsgSaveDocument) {
			const entry_ref folder(fDocument.directory.c_str(), nullptr);
			reply.AddRef("directory", &folder);
			reply.AddString("name", fDocument.name.c_str());
		}
		const char* name = nullptr;
		bool saved = false;
		if (reply.FindString("name", &name) == B_OK && IsDataFileName(name)) {
			// A data file holds records: a table set, a query of a server,
			// would be lost, and a file of no set would not open again.
			std::vector<const QVData*> sets = client->DocumentSets();
			std::string unbuilt;
			if (client->ShowsTableSets())
				unbuilt = "a table set is kept only in a plot document";
			else if (sets.empty())
				unbuilt = "there is no data set to save";
			saved = SaveAsDataFile(&reply, sets, unbuilt);
		} else {
			BMessage document;
			std::string whyNot;
			status_t archived = client->ArchiveDocument(&document, &whyNot);
			if (archived != B_OK)
				document = BMessage();
			// Only the document's one message has a limit: a data file has none.
			if (archived == B_MESSAGE_TOO_BIG)
				whyNot += std::string("; the sets can be saved as a data file, a name ending .") +
				          kDataFileExtension;
			saved = SaveAsFile(&reply, document, whyNot);
		}
		if (saved && message->what == kMsgSaveThenQuit)
			fWindow->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
	case B_REFS_RECEIVED: {
		BMessage document;
		std::vector<std::unique_ptr<QVData>> sets;
		std::vector<std::string> damage;
		if (OpenFile(message, &document, &sets)) {
			if (sets.empty())
				sets = DataSetsOf(document, kStopAtUnknown, &damage);
			client->AddDocumentSets(std::move(sets), SetLooksOf(document),
			                        TableSetsOf(document, &damage));
		}
		// What the document lost is lost for good on the next save: asked for.
		if (!damage.empty()) {
			fChanged = true;
			AlertDamage(fDocument.name, damage);
		}
		return true;
	}
	case kMsgExport:
		ShowExportPanel();
		return true;
	case kMsgExportTo:
		fExporter.AskExportSize(message, client->PrintedPlot());
		return true;
	case kMsgExportSized:
		fExporter.ExportTo(message, client->PrintedPlot());
		return true;
	case kMsgPrintSetup:
		fPrinter.SetUpPage();
		return true;
	case kMsgPrint: {
		fPrinter.Print(client->PrintedPlot(), client->PrintedStatistics(), client->PrintedNames());
		return true;
	}
	default:
		return false;
	}
}

PlotFileSide::ECheckSave PlotFileSide::CheckSave() const
{
	if (!fChanged)
		return kGoOn;
	auto* alert = new BAlert("ChkSave", "Save Changes To The Data?", "Cancel", "Don't Save", "Save",
	                         B_WIDTH_FROM_LABEL, B_INFO_ALERT);
	// Go returns the pressed button's index from the left: 0 is Cancel, 1 is Don't Save, and 2,
	// Save, falls to the default. Reordering the labels above means reordering these cases.
	switch (alert->Go()) {
	case 0:
		return kCancel;
	case 1:
		return kGoOn;
	default:
		return kSaveFirst;
	}
}

bool PlotFileSide::SaveAsFile(const BMessage* reply, const BMessage& document,
                              const std::string& unbuilt)
{
	return _SaveAs(reply, unbuilt, [&](const char* folder, const char* name, std::string* whyNot) {
		status_t status = SaveDocument(folder, name, document, fProgram);
		if (status != B_OK)
			*whyNot = strerror_status(status);
		return status;
	});
}

bool PlotFileSide::SaveAsDataFile(const BMessage* reply, const std::vector<const QVData*>& sets,
                                  const std::string& unbuilt)
{
	return _SaveAs(reply, unbuilt, [&](const char* folder, const char* name, std::string* whyNot) {
		return SaveDataFile(folder, name, sets, fProgram.signature, whyNot);
	});
}

bool PlotFileSide::IsDataFileName(const char* name)
{
	const size_t length = name != nullptr ? strlen(name) : 0;
	const size_t extension = strlen(kDataFileExtension);
	return length > extension + 1 && name[length - extension - 1] == '.' &&
	       strcasecmp(name + length - extension, kDataFileExtension) == 0;
}

bool PlotFileSide::_SaveAs(const BMessage* reply, const std::string& unbuilt,
                           const FileWriter& write)
{
	entry_ref directory;
	const char* name = nullptr;
	bool saved = false;
	std::string shownName = fDocumentName;
	std::string whyNot = unbuilt;
	if (reply->FindRef("directory", &directory) == B_OK &&
	    reply->FindString("name", &name) == B_OK && name != nullptr && name[0] != '\0') {
		shownName = name;
		if (strlen(name) >= kNameLength)
			whyNot = "the name is longer than " + std::to_string(kNameLength - 1) + " bytes";
		if (whyNot.empty()) {
			BPath folder(directory.Path().c_str());
			status_t status =
			    folder.InitCheck() == B_OK ? write(folder.Path(), name, &whyNot) : B_BAD_VALUE;
			saved = status == B_OK;
			if (!saved && whyNot.empty())
				whyNot = strerror_status(status);
			if (saved) {
				_SetDocumentName(name);
				fDataDirectory = folder;
				fDocument = entry_ref(folder.Path(), name);
				fChanged = false;
				_NoteRecent(fDocument);
				_UpdatePanels();
			}
		}
	}
	if (!saved) {
		std::string text = "The File Named " + shownName + " Could Not Be Saved" +
		                   (whyNot.empty() ? "" : ": " + whyNot) + ".";
		show_info_alert("FileError", text.c_str());
	}
	return saved;
}

// A version-2 data file, whatever its name, is read straight into its sets:
// no message between, so that it opens at any size.
bool PlotFileSide::OpenFile(const BMessage* refs, BMessage* document,
                            std::vector<std::unique_ptr<QVData>>* sets)
{
	entry_ref ref;
	if (refs->FindRef("refs", &ref) != B_OK)
		return false;
	std::string why;
	status_t read = CheckGivenDocument(ref, fProgram, &why);
	if (read == B_OK) {
		read = StartsAsDataFile(ref) ? ReadDataFileAt(ref, "it", sets, &why)
		                             : ReadGivenDocument(ref, fProgram, document, &why);
	}
	if (read == B_BAD_TYPE) {
		TellNotOpened("TFile", "Can't Open This File Type", ref, why);
		return false;
	}
	BFile file(&ref, B_READ_WRITE);
	if (read == B_OK && file.InitCheck() != B_OK)
		why = strerror_status(file.InitCheck());
	// A file that does not read is not taken as the window's document, which
	// a save would then replace.
	if (read != B_OK || file.InitCheck() != B_OK) {
		TellNotOpened("OFile", "Can't Open This File", ref, why);
		return false;
	}
	// A data file is read, not kept: a save proposes no name that would
	// replace it with a plot document.
	std::string type;
	if (GetDocumentType(ref, &type) != B_OK || type != kDataFileType) {
		fDocument = ref;
		_SetDocumentName(ref.name.c_str());
	}
	fDataDirectory.SetTo(ref.directory.c_str());
	_UpdatePanels();
	fChanged = false;
	_NoteRecent(ref);
	return true;
}

// The list is the desktop's convenience: a file not noted there costs the
// user nothing that was asked for, so a failure is not shown.
void PlotFileSide::_NoteRecent(const entry_ref& ref) const
{
	std::string type;
	if (fProgram.command == nullptr || GetDocumentType(ref, &type) != B_OK)
		return;
	BPath path(ref.directory.c_str(), ref.name.c_str());
	if (path.InitCheck() == B_OK)
		AddRecentFile(path.Path(), type.c_str(), fProgram.command);
}

void PlotFileSide::AlertDamage(const std::string& source, const std::vector<std::string>& damage)
{
	std::string text = (source.empty() ? std::string("Not All The Data Sets Received")
	                                   : "Not All Of The File Named " + source) +
	                   " Could Be Read:\n" + DamageText(damage, "\n");
	(new BAlert("ReadError", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
	            B_WARNING_ALERT))
	    ->Go();
}

// A name that does not fit is shortened in the middle, so that saving again
// proposes a recognisable name and never the opened file's own.
void PlotFileSide::_SetDocumentName(const char* name)
{
	std::string text = name;
	// The limit is 63, which leaves the last of the buffer's 64 bytes for the terminator.
	CenterTruncate(text.data(), int(kNameLength - 1));
	snprintf(fDocumentName, sizeof(fDocumentName), "%s", text.c_str());
}
