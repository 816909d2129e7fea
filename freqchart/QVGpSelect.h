// QVGpSelect: the small dialog in which the user types a group width. Apply
// posts 'Gsiz' with a width above 0 to the application and closes; any other
// text closes it without a change. Automatic posts 'Gsiz' without a width,
// which asks for the automatic width again, and closes.
#pragma once

#include "platform/interface/BWindow.h"

class BButton;
class BTextControl;

class QVGpSelect : public BWindow
{
public:
	enum
	{
		kMsgApply = 'Aply',
		kMsgAutomatic = 'Auto'
	};

	// Shows itself at once, the width in the text control.
	QVGpSelect(float width, BRect frame, const char* title, window_look look, window_feel feel,
	           uint32 flags);

	void MessageReceived(BMessage* message) override;

	// The width the text gives: a number read as "%f" that is above 0 and
	// finite, with nothing but blanks after it ("2,5" and "1e3x" are refused,
	// "1e3" is 1000).
	static bool ParseWidth(const char* text, float* width);

	BTextControl* TextControl() const { return fText; }
	BButton* ApplyButton() const { return fApply; }
	BButton* AutomaticButton() const { return fAutomatic; }

private:
	BTextControl* fText;
	BButton* fApply;
	BButton* fAutomatic;
};
