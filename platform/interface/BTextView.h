// BTextView: a text area on a QPlainTextEdit, without scroll bars or frame.
// The text rectangle sets the margins of the text inside the view.
#pragma once

#include <string>

#include "platform/interface/BView.h"

class QPlainTextEdit;

class BTextView : public BView
{
public:
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
	          uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

	void SetText(const char* text);
	// The current text; valid until the next call.
	const char* Text() const;
	void MakeEditable(bool editable = true);
	void MakeSelectable(bool selectable = true);
	void SetFont(const BFont* font, uint32 mask = B_FONT_ALL) override;
	void SetViewColor(rgb_color color) override;
	void SetHighColor(rgb_color color) override;

private:
	void _ApplyPalette();

	QPlainTextEdit* fEdit;
	mutable std::string fText;
	bool fSelectable = true;
};
