// Text views on QPlainTextEdit.
#include "platform/interface/BTextView.h"

#include <algorithm>

#include <QPalette>
#include <QPlainTextEdit>

// Fills the view with a frameless, unwrapped editor. Its single margin is the smaller of the text
// rectangle's left and top, at least 0: a rectangle starting at (4, 6) gives 4.
BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), fEdit(new QPlainTextEdit)
{
	fEdit->setFrameShape(QFrame::NoFrame);
	fEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
	fEdit->setFocusPolicy((flags & B_NAVIGABLE) ? Qt::StrongFocus : Qt::ClickFocus);
	// The document margin stands for the text rectangle's offset.
	fEdit->document()->setDocumentMargin(std::max(0.0f, std::min(textRect.left, textRect.top)));
	fEdit->setFont(be_plain_font->ToQFont());
	SetContentWidget(fEdit);
	// SetContentWidget() has just made the view colour transparent, so white is set after it and
	// before _ApplyPalette() reads it.
	BView::SetViewColor({255, 255, 255, 255});
	_ApplyPalette();
}

void BTextView::SetText(const char* text)
{
	fEdit->setPlainText(QString::fromUtf8(text != nullptr ? text : ""));
}

const char* BTextView::Text() const
{
	fText = fEdit->toPlainText().toStdString();
	return fText.c_str();
}

void BTextView::MakeEditable(bool editable)
{
	fEdit->setReadOnly(!editable);
	// setReadOnly() changes Qt's interaction flags itself, so the remembered choice is applied
	// again on top.
	MakeSelectable(fSelectable);
}

void BTextView::MakeSelectable(bool selectable)
{
	fSelectable = selectable;
	Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
	bool editable = !fEdit->isReadOnly();
	// Editable wins: `selectable` is remembered but has no effect on the flags until the text is
	// read-only.
	if (editable)
		flags = Qt::TextEditorInteraction;
	else if (selectable)
		flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
	fEdit->setTextInteractionFlags(flags);
	if (!editable && !selectable)
		fEdit->setFocusPolicy(Qt::NoFocus);
}

void BTextView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	// The mask may take only some attributes from `font`, so the merged font is read back from the
	// view and given to the editor.
	BFont current;
	GetFont(&current);
	fEdit->setFont(current.ToQFont());
}

void BTextView::SetViewColor(rgb_color color)
{
	BView::SetViewColor(color);
	_ApplyPalette();
}

void BTextView::SetHighColor(rgb_color color)
{
	BView::SetHighColor(color);
	_ApplyPalette();
}

void BTextView::_ApplyPalette()
{
	// The view colour of a text view is its own background; the backing view
	// stays transparent under the editor.
	rgb_color background = ViewColor();
	// A transparent view colour falls back to white here, and the alpha of both colours is
	// dropped.
	if (background == B_TRANSPARENT_COLOR)
		background = {255, 255, 255, 255};
	QPalette palette = fEdit->palette();
	palette.setColor(QPalette::Base, QColor(background.red, background.green, background.blue));
	rgb_color text = HighColor();
	palette.setColor(QPalette::Text, QColor(text.red, text.green, text.blue));
	fEdit->setPalette(palette);
}
