// Radio buttons on QRadioButton, grouped by their parent view.
#include "platform/interface/BRadioButton.h"

#include <QRadioButton>

// Keeps radio buttons exclusive by walking the parent view's children, with the toolkit's own
// grouping switched off. A mouse click or Enter goes through Click, which sets the value and then
// invokes the message if there is one. SetValue updates the control, then the widget, then, when
// turning on, the siblings.
BRadioButton::BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                           uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fRadio(new QRadioButton(QString::fromUtf8(label != nullptr ? label : "")))
{
	// An auto-exclusive button that is checked refuses to be unchecked, so SetValue could not turn
	// a sibling off.
	fRadio->setAutoExclusive(false);
	fRadio->setFocusPolicy((flags & B_NAVIGABLE) ? Qt::StrongFocus : Qt::NoFocus);
	SetContentWidget(fRadio);
	// The clicked signal does not fire for setChecked, so SetValue cannot loop back into Click.
	QObject::connect(fRadio, &QRadioButton::clicked, [this] { Click(); });
}

void BRadioButton::Click()
{
	SetValue(B_CONTROL_ON);
	if (Message() != nullptr)
		Invoke();
}

void BRadioButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_ENTER) {
		Click();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void BRadioButton::SetValue(int32 value)
{
	value = value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF;
	BControl::SetValue(value);
	fRadio->setChecked(value == B_CONTROL_ON);
	if (value != B_CONTROL_ON || Parent() == nullptr)
		return;
	for (int32 i = 0; i < Parent()->CountChildren(); i++) {
		auto* sibling = dynamic_cast<BRadioButton*>(Parent()->ChildAt(i));
		// The recursion stops one level down: a sibling being turned off returns before its own
		// loop.
		if (sibling != nullptr && sibling != this && sibling->Value() == B_CONTROL_ON)
			sibling->SetValue(B_CONTROL_OFF);
	}
}

void BRadioButton::SetLabel(const char* label)
{
	BControl::SetLabel(label);
	fRadio->setText(QString::fromUtf8(label != nullptr ? label : ""));
}

void BRadioButton::GetPreferredSize(float* width, float* height)
{
	QSize hint = fRadio->sizeHint();
	*width = float(hint.width() - 1);
	*height = float(hint.height() - 1);
}
