// BButton: a push button on a QPushButton; pressing it invokes the control.
#pragma once

#include "BControl.h"

class QPushButton;

class BButton : public BControl
{
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

	void SetLabel(const char* label) override;
	void GetPreferredSize(float* width, float* height) override;
	void MakeDefault(bool isDefault);

	// Presses the button as a click would.
	void Click();

private:
	QPushButton* fButton;
};
