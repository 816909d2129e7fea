// Text controls on a label and a line edit.
#include "platform/interface/BTextControl.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

// Puts a QLabel and a QLineEdit side by side in one content widget. The divider starts as the
// label's width rounded up plus 5, so 41.3 gives 47, or 0 without a label.
BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fDivider(label != nullptr ? std::ceil(StringWidth(label)) + 5 : 0)
{
	auto* content = new QWidget;
	content->setFont(be_plain_font->ToQFont());
	auto* layout = new QHBoxLayout(content);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->setSpacing(0);
	fLabel = new QLabel(QString::fromUtf8(label != nullptr ? label : ""));
	fEdit = new QLineEdit(QString::fromUtf8(text != nullptr ? text : ""));
	fEdit->setFocusPolicy((flags & B_NAVIGABLE) ? Qt::StrongFocus : Qt::ClickFocus);
	layout->addWidget(fLabel);
	layout->addWidget(fEdit, 1);
	SetContentWidget(content);
	SetDivider(fDivider);
	QObject::connect(fEdit, &QLineEdit::editingFinished, [this] { _Committed(); });
}

void BTextControl::SetText(const char* text)
{
	fEdit->setText(QString::fromUtf8(text != nullptr ? text : ""));
	// Text set by code counts as unmodified, so _Committed() ignores it.
	fEdit->setModified(false);
}

const char* BTextControl::Text() const
{
	fText = fEdit->text().toStdString();
	return fText.c_str();
}

void BTextControl::SetLabel(const char* label)
{
	// The divider stays as it was; a label of another length needs SetDivider() too.
	BControl::SetLabel(label);
	fLabel->setText(QString::fromUtf8(label != nullptr ? label : ""));
}

void BTextControl::SetDivider(float divider)
{
	fDivider = divider;
	// A divider that rounds to 0 or less hides the label.
	int width = std::max(0, int(std::lround(divider)));
	fLabel->setFixedWidth(width);
	fLabel->setVisible(width > 0);
}

void BTextControl::GetPreferredSize(float* width, float* height)
{
	// Less 1 because frames are inclusive: a 100 pixel hint with divider 47 gives 146, which
	// covers 147 pixels.
	QSize hint = fEdit->sizeHint();
	*width = fDivider + float(hint.width() - 1);
	*height = float(hint.height() - 1);
}

void BTextControl::MakeFocus(bool focus)
{
	if (focus) {
		fEdit->setFocus();
		fEdit->selectAll();
	} else {
		fEdit->clearFocus();
	}
}

void BTextControl::_Committed()
{
	if (!fEdit->isModified())
		return;
	// Cleared before Invoke(), so that a focus loss during or after it does not send the same
	// change twice.
	fEdit->setModified(false);
	Invoke();
}
