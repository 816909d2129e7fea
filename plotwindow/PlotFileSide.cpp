// Documents, the question before losing changes, and preferences.
#include "PlotFileSide.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "AppDefs.h"
#include "BAlert.h"
#include "BEntry.h"
#include "BFile.h"
#include "BFilePanel.h"
#include "BMessage.h"
#include "BNodeInfo.h"
#include "BPrintJob.h"
#include "BStringView.h"
#include "BWindow.h"
#include "FindDirectory.h"
#include "Formatting.h"
#include "KGStdGraph.h"
#include "KUPrefFile.h"
#include "LooperLock.h"
#include "PlotDataSets.h"
#include "PlotDocument.h"
#include "PlotExport.h"
#include "PlotExportDialog.h"
#include "PlotMenus.h"
#include "QVData.h"

namespace {

constexpr char kPrefsFolder[] = "Quorvel_Prefs";
constexpr char kPositionField[] = "windposn";
constexpr char kDataDirField[] = "datadir";
constexpr char kExportSerialField[] = "serial";
// The printed statistics start this far down a page and stand this far
// apart; the last on a page ends at least kFooterGap above the footer.
constexpr float kTablesTop = 50;
constexpr float kTablesApart = 50;
constexpr float kFooterGap = 10;

void InfoAlert(const char* title, const char* text)
{
	(new BAlert(title, text, "OK"))->Go();
}

} // namespace

void TellNotOpened(const char* title, const char* text, const entry_ref& ref,
                   const std::string& why)
{
	fprintf(stderr, "%s: %s: not opened: %s\n", program_invocation_short_name, ref.Path().c_str(),
	        why.c_str());
	std::string shown = std::string(text) + ": " + ref.name + " (" + why + ")";
	InfoAlert(title, shown.c_str());
}

namespace {

// "Old Faithful.qvdist" proposes "Old Faithful.png".
std::string ExportName(const char* documentName)
{
	std::string name = documentName;
	size_t dot = name.rfind('.');
	if (dot != std::string::npos && dot > 0)
		name.erase(dot);
	return name + ".png";
}

} // namespace

PlotFileSide::PlotFileSide(BWindow* window, const SPlotProgram& program)
    : fWindow(window), fProgram(program)
{
	find_directory(B_USER_DIRECTORY, &fDataDirectory);
	_ReadPreferences();
}

PlotFileSide::~PlotFileSide()
{
	_CloseExportDialog();
	KUPrefFile prefs(kPrefsFolder, fProgram.prefsName);
	BMessage message;
	message.AddPoint(kPositionField, fWindow->Frame().LeftTop());
	if (fDataDirectory.Path() != nullptr)
		message.AddString(kDataDirField, fDataDirectory.Path());
	prefs.SetPrefData(&message);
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
		_UpdatePanels();
	}
	// Set at every showing: a panel the quit question showed and the user
	// cancelled saves as Save As… does when Save As… shows it again.
	fSavePanel->SetMessage(after == kQuitAfterSave ? new BMessage(kMsgSaveThenQuit) : nullptr);
	fSavePanel->Show();
}

void PlotFileSide::ShowExportPanel()
{
	if (fExportPanel == nullptr) {
		BMessenger target(fWindow);
		fExportPanel = std::make_unique<BFilePanel>(B_SAVE_PANEL, &target, nullptr, 0, false,
		                                            new BMessage(kMsgExportTo));
		_UpdatePanels();
	}
	fExportPanel->Show();
}

bool PlotFileSide::AskExportSize(const BMessage* reply, KGStdGraph* plot)
{
	entry_ref directory;
	const char* name = nullptr;
	if (reply->FindRef("directory", &directory) != B_OK ||
	    reply->FindString("name", &name) != B_OK || name == nullptr || name[0] == '\0')
		return false;
	_CloseExportDialog();
	std::string path = directory.Path() + "/" + name;
	if (ExportFormatOf(path) == kExportUnknown) {
		std::string text = "The Plot Could Not Be Exported: " + UnknownExportFormat(path) + ".";
		InfoAlert("ExportError", text.c_str());
		return false;
	}
	fExportPath = path;
	int32 width, height;
	ExportSizeOf(plot, &width, &height);
	auto* sized = new BMessage(kMsgExportSized);
	sized->AddInt32(kExportSerialField, ++fExportSerial);
	auto* dialog = new PlotExportDialog(fWindow->Frame().LeftTop() + BPoint(40, 40), width, height,
	                                    BMessenger(fWindow), sized);
	fExportDialog = BMessenger(dialog);
	return true;
}

bool PlotFileSide::ExportTo(const BMessage* sized, KGStdGraph* plot)
{
	int32 serial = 0, width = 0, height = 0;
	if (sized->FindInt32(kExportSerialField, &serial) != B_OK || serial != fExportSerial ||
	    fExportPath.empty() || sized->FindInt32("width", &width) != B_OK ||
	    sized->FindInt32("height", &height) != B_OK)
		return false;
	std::string path = fExportPath;
	fExportPath.clear();
	fExportDialog = BMessenger();
	std::string error;
	if (ExportPlot(plot, path, width, height, &error) == B_OK)
		return true;
	std::string text = "The Plot Could Not Be Exported: " + error + ".";
	InfoAlert("ExportError", text.c_str());
	return false;
}

// The dialog for an earlier name goes, and with it that export.
void PlotFileSide::_CloseExportDialog()
{
	fExportPath.clear();
	if (fExportDialog.LockTarget()) {
		BLooper* dialog = nullptr;
		fExportDialog.Target(&dialog);
		dialog->Quit();
	}
	fExportDialog = BMessenger();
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
	if (fExportPanel != nullptr) {
		fExportPanel->SetPanelDirectory(folder);
		fExportPanel->SetSaveText(ExportName(fDocumentName).c_str());
	}
}

void PlotFileSide::_ReadPreferences()
{
	KUPrefFile prefs(kPrefsFolder, fProgram.prefsName);
	std::unique_ptr<BMessage> message(prefs.GetPrefData());
	if (message == nullptr)
		return;
	BPoint where;
	if (message->FindPoint(kPositionField, &where) == B_OK)
		fWindow->MoveTo(where);
	const char* folder = nullptr;
	if (message->FindString(kDataDirField, &folder) == B_OK && folder != nullptr)
		fDataDirectory.SetTo(folder);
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
	case B_SAVE_REQUESTED:
	case kMsgSaveThenQuit: {
		BMessage document;
		std::string whyNot;
		if (ArchiveDataSets(client->DocumentSets(), &document, &whyNot) != B_OK)
			document = BMessage();
		if (SaveAsFile(message, document, whyNot) && message->what == kMsgSaveThenQuit)
			fWindow->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
	case B_REFS_RECEIVED: {
		BMessage document;
		std::vector<std::string> damage;
		if (OpenFile(message, &document))
			client->AddDocumentSets(DataSetsOf(document, kStopAtUnknown, &damage));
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
		AskExportSize(message, client->PrintedPlot());
		return true;
	case kMsgExportSized:
		ExportTo(message, client->PrintedPlot());
		return true;
	case kMsgPrintSetup:
		SetUpPage();
		return true;
	case kMsgPrint: {
		std::vector<std::string> names;
		for (const QVData* data : client->DocumentSets())
			names.push_back(data->SetName());
		Print(client->PrintedPlot(), client->PrintedStatistics(), names);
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
			status_t status = folder.InitCheck() == B_OK
			                      ? SaveDocument(folder.Path(), name, document, fProgram)
			                      : B_BAD_VALUE;
			saved = status == B_OK;
			if (!saved)
				whyNot = strerror_status(status);
			if (saved) {
				_SetDocumentName(name);
				fDataDirectory = folder;
				fDocument = entry_ref(folder.Path(), name);
				fChanged = false;
				_UpdatePanels();
			}
		}
	}
	if (!saved) {
		std::string text = "The File Named " + shownName + " Could Not Be Saved" +
		                   (whyNot.empty() ? "" : ": " + whyNot) + ".";
		InfoAlert("FileError", text.c_str());
	}
	return saved;
}

bool PlotFileSide::OpenFile(const BMessage* refs, BMessage* document)
{
	entry_ref ref;
	if (refs->FindRef("refs", &ref) != B_OK)
		return false;
	std::string why;
	status_t read = ReadGivenDocument(ref, fProgram, document, &why);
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
	return true;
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
	CenterTruncate(text.data(), int(kNameLength - 1));
	snprintf(fDocumentName, sizeof(fDocumentName), "%s", text.c_str());
}

status_t PlotFileSide::SetUpPage()
{
	BPrintJob job(fProgram.jobName);
	if (fPageSetup != nullptr)
		job.SetSettings(new BMessage(*fPageSetup));
	status_t status = job.ConfigPage();
	if (status != B_OK)
		return status;
	fPageSetup.reset(job.Settings());
	fPaperRect = job.PaperRect();
	fPrintableRect = job.PrintableRect();
	return B_OK;
}

void PlotFileSide::Print(KGStdGraph* plot, const std::vector<BView*>& statistics,
                         const std::vector<std::string>& setNames)
{
	LooperLock lock(fWindow);
	if (!lock.IsLocked())
		return;
	if (fPageSetup == nullptr && SetUpPage() != B_OK)
		return;
	BPrintJob job(fProgram.jobName);
	job.SetSettings(new BMessage(*fPageSetup));
	if (job.ConfigJob() != B_OK)
		return;
	job.BeginJob();
	if (!job.CanContinue())
		return;
	const BRect page = job.PrintableRect();

	// Page 1: the plot as a square in the middle.
	const float side = std::min(page.Width(), page.Height());
	const BRect before = plot->Bounds();
	plot->ResizeTo(side, side);
	plot->SetFrame();
	job.DrawView(plot, plot->Bounds(),
	             BPoint((page.Width() - side) / 2, (page.Height() - side) / 2));
	plot->ResizeTo(before.Width(), before.Height());
	plot->ForceReDraw();

	auto* footer = new BStringView(BRect(0, 0, 200, 18), "title", FooterText(setNames).c_str(),
	                               B_FOLLOW_LEFT | B_FOLLOW_TOP);
	fWindow->AddChild(footer);
	footer->ResizeToPreferred();
	const BPoint footerAt(0, page.Height() - 20);
	job.DrawView(footer, footer->Bounds(), footerAt);
	job.SpoolPage();

	// Page 2 and on: every set's statistics, 50 points apart. A table that
	// would reach the footer starts the next page, which has the footer too.
	const float tablesEnd = footerAt.y - kFooterGap;
	float y = kTablesTop;
	for (BView* view : statistics) {
		float width, height;
		view->GetPreferredSize(&width, &height);
		if (y > kTablesTop && y + height > tablesEnd) {
			job.DrawView(footer, footer->Bounds(), footerAt);
			job.SpoolPage();
			y = kTablesTop;
		}
		job.DrawView(view, view->Bounds(), BPoint((page.Width() - width) / 2, y));
		y += height + kTablesApart;
	}
	job.DrawView(footer, footer->Bounds(), footerAt);
	footer->RemoveSelf();
	delete footer;
	job.SpoolPage();
	job.CommitJob();
}

std::string PlotFileSide::FooterText(const std::vector<std::string>& setNames)
{
	std::string text = "File: ";
	for (size_t i = 0; i < setNames.size(); i++) {
		if (i > 0)
			text += " + ";
		text += setNames[i].empty() ? "No Name" : setNames[i];
	}
	char when[32];
	time_t now = time(nullptr);
	struct tm local;
	localtime_r(&now, &local);
	strftime(when, sizeof(when), "%m/%d/%y @ %H:%M", &local);
	return text + " - Printed: " + when;
}
