// BButton: a push button on a QPushButton; pressing it invokes the control.
#pragma once

#include "platform/interface/BControl.h"

class QPushButton;

class BButton : public BControl
{
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	// Return and Enter press the focused button.
	void KeyDown(const char* bytes, int32 numBytes) override;
	void SetLabel(const char* label) override;
	void GetPreferredSize(float* width, float* height) override;
	// The window's default button takes Return from every view but a button.
	void MakeDefault(bool isDefault);
	bool IsDefault() const { return fIsDefault; }

	// Presses the button as a click would.
	void Click();

private:
	QPushButton* fButton;
	bool fIsDefault = false;
};
