// The export from the File menu: the panel, the size dialog, the file.
#include "plotwindow/PlotExporter.h"

#include "platform/interface/BAlert.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/BWindow.h"
#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"
#include "plotwindow/PlotExport.h"
#include "plotwindow/PlotExportDialog.h"
#include "plotwindow/PlotMenus.h"

namespace {

// Ties a size dialog's answer to the export that opened it. The panel's reply goes to
// AskExportSize, which keeps the path and opens a dialog whose message carries a new serial; that
// message comes back to ExportTo, which writes the file only when the serial is still the latest.
constexpr char kExportSerialField[] = "serial";

// "Old Faithful.qvdist" proposes "Old Faithful.png".
std::string ExportName(const char* documentName)
{
	std::string name = documentName;
	size_t dot = name.rfind('.');
	// A leading dot is part of the name, not an extension: ".plot" proposes ".plot.png".
	if (dot != std::string::npos && dot > 0)
		name.erase(dot);
	return name + ".png";
}

} // namespace

PlotExporter::PlotExporter(BWindow* window) : fWindow(window)
{
}

PlotExporter::~PlotExporter() = default;

bool PlotExporter::MakePanel()
{
	// The panel is built once and kept; false tells the caller it was there already.
	if (fPanel != nullptr)
		return false;
	BMessenger target(fWindow);
	fPanel = std::make_unique<BFilePanel>(B_SAVE_PANEL, &target, nullptr, 0, false,
	                                      new BMessage(kMsgExportTo));
	return true;
}

void PlotExporter::ShowPanel()
{
	MakePanel();
	fPanel->Show();
}

void PlotExporter::UpdatePanel(const char* folder, const char* documentName)
{
	// Values given before the panel exists are not kept, so they must be given again once it is
	// made.
	if (fPanel == nullptr)
		return;
	fPanel->SetPanelDirectory(folder);
	fPanel->SetSaveText(ExportName(documentName).c_str());
}

bool PlotExporter::AskExportSize(const BMessage* reply, KGStdGraph* plot)
{
	entry_ref directory;
	const char* name = nullptr;
	if (reply->FindRef("directory", &directory) != B_OK ||
	    reply->FindString("name", &name) != B_OK || name == nullptr || name[0] == '\0')
		return false;
	// Done before the format is checked, so a name with a wrong extension also ends the earlier
	// export. An incomplete reply, refused above, leaves it open.
	CloseDialog();
	std::string path = directory.Path() + "/" + name;
	if (ExportFormatOf(path) == kExportUnknown) {
		std::string text = "The Plot Could Not Be Exported: " + UnknownExportFormat(path) + ".";
		show_info_alert("ExportError", text.c_str());
		return false;
	}
	fPath = path;
	int32 width, height;
	ExportSizeOf(plot, &width, &height);
	auto* sized = new BMessage(kMsgExportSized);
	// An answer from the dialog before may already be on its way: it carries 1 while fSerial is
	// now 2, and ExportTo passes it over.
	sized->AddInt32(kExportSerialField, ++fSerial);
	auto* dialog = new PlotExportDialog(fWindow->Frame().LeftTop() + BPoint(40, 40), width, height,
	                                    BMessenger(fWindow), sized);
	fDialog = BMessenger(dialog);
	return true;
}

bool PlotExporter::ExportTo(const BMessage* sized, KGStdGraph* plot)
{
	int32 serial = 0, width = 0, height = 0;
	if (sized->FindInt32(kExportSerialField, &serial) != B_OK || serial != fSerial ||
	    fPath.empty() || sized->FindInt32("width", &width) != B_OK ||
	    sized->FindInt32("height", &height) != B_OK)
		return false;
	std::string path = fPath;
	// Cleared before the export, so a second answer with the same serial finds no path and writes
	// nothing.
	fPath.clear();
	fDialog = BMessenger();
	std::string error;
	if (ExportPlot(plot, path, width, height, &error) == B_OK)
		return true;
	std::string text = "The Plot Could Not Be Exported: " + error + ".";
	show_info_alert("ExportError", text.c_str());
	return false;
}

// The dialog for an earlier name goes, and with it that export.
void PlotExporter::CloseDialog()
{
	fPath.clear();
	// The lock fails when the user has already closed the dialog. Once gained it is not released
	// here, since Quit is called on a locked looper and ends it.
	if (fDialog.LockTarget()) {
		BLooper* dialog = nullptr;
		fDialog.Target(&dialog);
		dialog->Quit();
	}
	fDialog = BMessenger();
}
