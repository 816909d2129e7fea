// The export's size dialog.
#include "plotwindow/PlotExportDialog.h"

#include <string>

#include "platform/interface/BAlert.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BTextControl.h"
#include "platform/support/BMessage.h"
#include "plotwindow/PlotExport.h"

// Asks for the size of an export and passes it on as a message. The constructor builds and shows
// the window; a press of the button arrives in MessageReceived, which calls _Export. That parses
// the text and either raises an alert and leaves the window open, or sends a copy of the stored
// reply with the size added and closes.
PlotExportDialog::PlotExportDialog(BPoint where, int32 width, int32 height, BMessenger target,
                                   BMessage* reply)
    : BWindow(BRect(where, where), "Export Size", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
              B_NOT_ZOOMABLE | B_NOT_RESIZABLE | B_CLOSE_ON_ESCAPE),
      fTarget(target), fReply(reply)
{
	auto* background = new BView(Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
	background->SetViewColor(216, 216, 216);
	AddChild(background);

	std::string size = std::to_string(width) + "x" + std::to_string(height);
	fText = new BTextControl(BRect(5, 5, 100, 20), "size", "Size:", size.c_str(), nullptr);
	fExport = new BButton(BRect(5, 5, 50, 20), "export", "Export", new BMessage(kMsgExportPressed));
	background->AddChild(fText);
	background->AddChild(fExport);
	fText->ResizeToPreferred();
	fExport->ResizeToPreferred();
	SetDefaultButton(fExport);

	BRect textFrame = fText->Frame(), button = fExport->Frame();
	// Needs the controls' preferred sizes from above: 5 on each side, and 5 above, between and
	// below, which makes 15. The button is placed from the new Bounds, so the resize comes first.
	ResizeTo(textFrame.Width() + 10, textFrame.Height() + button.Height() + 15);
	fText->MoveTo(5, 5);
	fExport->MoveTo(Bounds().right - 5 - button.Width(), Bounds().bottom - 5 - button.Height());
	fText->MakeFocus();
	Show();
}

void PlotExportDialog::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgExportPressed:
		_Export();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

void PlotExportDialog::_Export()
{
	int32 width, height;
	const std::string text = fText->Text();
	if (!ParseExportSize(text, &width, &height)) {
		std::string alert = "The Size \"" + text +
		                    "\" Is Not A Size: Give It As Width x Height, Each From 1 To " +
		                    std::to_string(kMaxExportSide) + ", As In 800x600.";
		(new BAlert("ExportError", alert.c_str(), "OK"))->Go();
		return;
	}
	BMessage reply(*fReply);
	reply.AddInt32("width", width);
	reply.AddInt32("height", height);
	fTarget.SendMessage(&reply);
	// Comes after the send, because closing ends the window and with it the reply and the target.
	Quit();
}
