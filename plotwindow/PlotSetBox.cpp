// A set's box and its Apply button.
#include "plotwindow/PlotSetBox.h"

#include <memory>

#include "platform/app/BApplication.h"
#include "platform/interface/BButton.h"

// Turns a press of the Apply button into the message that the derived class makes from its
// controls, and passes that on to the application.
PlotSetBox::PlotSetBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      fApply(new BButton(BRect(0, 0, 5, 5), "", "Apply", new BMessage(kMsgApply),
                         B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE))
{
	SetViewColor(216, 216, 216);
	AddChild(fApply);
}

void PlotSetBox::AttachedToWindow()
{
	// A control's message goes to its window by default; this brings it to the box's own
	// MessageReceived.
	fApply->SetTarget(this);
}

void PlotSetBox::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgApply: {
		std::unique_ptr<BMessage> display(MakeDisplayMessage());
		be_app_messenger.SendMessage(display.get());
		break;
	}
	default:
		BView::MessageReceived(message);
		break;
	}
}
