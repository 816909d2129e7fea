// BRadioButton: one of a group of choices on a QRadioButton. The radio buttons
// that share a parent view form one group: turning one on turns the others off.
#pragma once

#include "platform/interface/BControl.h"

class QRadioButton;

class BRadioButton : public BControl
{
public:
	BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
	             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	             uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

	// Return and Enter choose the focused button.
	void KeyDown(const char* bytes, int32 numBytes) override;
	void SetValue(int32 value) override;
	void SetLabel(const char* label) override;
	void GetPreferredSize(float* width, float* height) override;

	// Chooses the button as a click would, and invokes it.
	void Click();

private:
	QRadioButton* fRadio;
};
