// PlotExportDialog: the small "Export Size" dialog an export from the File
// menu asks before it writes: the size in pixels as "WIDTHxHEIGHT". Export
// (the default button) sends the size to the window that asked and closes; a
// text that is not a size is refused with the "ExportError" alert and the
// dialog stays for another try. Closing it sends nothing.
#pragma once

#include <memory>

#include "platform/app/BMessenger.h"
#include "platform/interface/BWindow.h"

class BButton;
class BTextControl;

class PlotExportDialog : public BWindow
{
public:
	enum
	{
		kMsgExportPressed = 'Exgo'
	};

	// Shows itself at once with its left top at `where`, "WIDTHxHEIGHT" in
	// the text control. `reply` (taken) is what Export sends to `target`,
	// with the size added as "width" and "height".
	PlotExportDialog(BPoint where, int32 width, int32 height, BMessenger target, BMessage* reply);

	void MessageReceived(BMessage* message) override;

	BTextControl* TextControl() const { return fText; }
	BButton* ExportButton() const { return fExport; }

private:
	void _Export();

	BTextControl* fText;
	BButton* fExport;
	BMessenger fTarget;
	std::unique_ptr<BMessage> fReply;
};
