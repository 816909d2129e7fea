// The group-size dialog.
#include "freqchart/QVGpSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/app/BApplication.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BTextControl.h"
#include "services/Formatting.h"
#include "services/broadcast/SuiteProtocol.h"

// Asks for a group width and sends the answer to the application as kMsgGroupSize, from where it
// reaches the plot window. The controls are built and measured first, then the window is sized
// around them, and only then are they placed against its new bounds. Both buttons close the
// dialog; Apply sends a message only if ParseWidth accepts the text.
QVGpSelect::QVGpSelect(float width, BRect frame, const char* title, window_look look,
                       window_feel feel, uint32 flags)
    : BWindow(frame, title, look, feel, flags | B_CLOSE_ON_ESCAPE)
{
	auto* background = new BView(Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
	background->SetViewColor(216, 216, 216);
	AddChild(background);

	char text[kMaxRealText + 1];
	FormatReal(width, eFormatSigTrimmed, 4, text);
	fText = new BTextControl(BRect(5, 5, 100, 20), "ctrl", "Group Size:", text, nullptr);
	fApply = new BButton(BRect(5, 5, 50, 20), "", "Apply", new BMessage(kMsgApply));
	fAutomatic = new BButton(BRect(5, 5, 50, 20), "", "Automatic", new BMessage(kMsgAutomatic));
	// Tab goes from the text to Apply first.
	background->AddChild(fText);
	background->AddChild(fApply);
	background->AddChild(fAutomatic);
	fText->ResizeToPreferred();
	fApply->ResizeToPreferred();
	fAutomatic->ResizeToPreferred();

	// Automatic left of Apply, both along the bottom.
	BRect textFrame = fText->Frame(), button = fApply->Frame(), automatic = fAutomatic->Frame();
	float buttons = automatic.Width() + 5 + button.Width();
	// The window fits the wider of the text row and the button row, with 5 around and between
	// them. A text 150 by 20 over buttons 125 wide in all and 24 high gives 160 by 59.
	ResizeTo(std::max(textFrame.Width(), buttons) + 10, textFrame.Height() + button.Height() + 15);
	fText->MoveTo(5, 5);
	fApply->MoveTo(Bounds().right - 5 - button.Width(), Bounds().bottom - 5 - button.Height());
	fAutomatic->MoveTo(fApply->Frame().left - 5 - automatic.Width(),
	                   Bounds().bottom - 5 - automatic.Height());
	// Return in the field applies the width typed; Escape closes without a change.
	SetDefaultButton(fApply);
	fText->MakeFocus();
	Show();
}

bool QVGpSelect::ParseWidth(const char* text, float* width)
{
	float value = 0;
	int used = 0;
	// %n stores how many characters were read and does not count as a conversion, so 1 means a
	// number was found.
	if (text == nullptr || sscanf(text, "%f%n", &value, &used) != 1)
		return false;
	for (const char* rest = text + used; *rest != '\0'; rest++)
		if (*rest != ' ' && *rest != '\t')
			return false;
	// Written as a negation so that "nan", which %f reads, is refused too; isfinite refuses "inf".
	// The caller's width is untouched on every refusal.
	if (!(value > 0) || !std::isfinite(value))
		return false;
	*width = value;
	return true;
}

void QVGpSelect::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgApply: {
		float width;
		if (ParseWidth(fText->Text(), &width)) {
			BMessage size(kMsgGroupSize);
			size.AddFloat(kGroupWidthField, width);
			be_app_messenger.SendMessage(&size);
		}
		Quit();
		break;
	}
	case kMsgAutomatic: {
		// No width is added: the window's _SetGroupWidth takes the missing field as 0.
		BMessage size(kMsgGroupSize);
		be_app_messenger.SendMessage(&size);
		Quit();
		break;
	}
	default:
		BWindow::MessageReceived(message);
		break;
	}
}
