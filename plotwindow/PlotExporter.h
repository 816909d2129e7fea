// PlotExporter: the File menu's Export… of a plotter's window: the export
// panel, the "Export Size" dialog it asks next, and the file written at that
// size. The file side owns one and hands it the panels' replies.
#pragma once

#include <memory>
#include <string>

#include "platform/app/BMessenger.h"
#include "platform/support/SupportDefs.h"

class BFilePanel;
class BMessage;
class BWindow;
class KGStdGraph;

class PlotExporter
{
public:
	explicit PlotExporter(BWindow* window);
	~PlotExporter();
	PlotExporter(const PlotExporter&) = delete;
	PlotExporter& operator=(const PlotExporter&) = delete;

	// The panel, replying kMsgExportTo to the window; true when it was made
	// now (the caller then points it at the data folder).
	bool MakePanel();
	void ShowPanel();
	// The panel, once made, starts in `folder` and proposes the document
	// name as a PNG file.
	void UpdatePanel(const char* folder, const char* documentName);

	// The export panel's reply: keeps the path and asks the size in the
	// "Export Size" dialog, `plot`'s own size proposed; a dialog still open
	// for an earlier name is closed. A name whose extension gives no format
	// shows the "ExportError" alert at once and returns false.
	bool AskExportSize(const BMessage* reply, KGStdGraph* plot);

	// The size dialog's reply: `plot` as the window shows it, at that size,
	// to the kept path in the format of its extension. Shows the
	// "ExportError" alert and returns false when it could not be written;
	// false too for a reply of a dialog that was closed for a later name.
	bool ExportTo(const BMessage* sized, KGStdGraph* plot);

	// The dialog for an earlier name goes, and with it that export.
	void CloseDialog();

private:
	BWindow* fWindow;
	std::unique_ptr<BFilePanel> fPanel;
	// The export waiting for its size: the path, and the dialog asking it,
	// whose replies carry the serial that tells them from a closed one's.
	std::string fPath;
	int32 fSerial = 0;
	BMessenger fDialog;
};
