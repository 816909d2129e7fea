// BTextControl: a label and a one-line text field, on a QLabel and a
// QLineEdit. The control sends its message when the user commits a changed
// text (Enter, or leaving the field); setting the text from code sends nothing.
#pragma once

#include <string>

#include "platform/interface/BControl.h"

class QLabel;
class QLineEdit;

class BTextControl : public BControl
{
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* text,
	             BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	             uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

	void SetText(const char* text);
	// The current text; valid until the next call.
	const char* Text() const;
	void SetLabel(const char* label) override;
	// Where the text field starts, from the control's left edge.
	void SetDivider(float divider);
	float Divider() const { return fDivider; }

	void GetPreferredSize(float* width, float* height) override;
	// The focus goes to the text field with all its text selected, so that
	// typing replaces it.
	void MakeFocus(bool focus = true) override;

private:
	void _Committed();

	float fDivider;
	QLabel* fLabel;
	QLineEdit* fEdit;
	mutable std::string fText;
};
