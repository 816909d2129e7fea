// Push buttons on QPushButton.
#include "platform/interface/BButton.h"

#include <QPushButton>

#include "platform/interface/BWindow.h"

// Wraps a push button so that a mouse click, Click() and B_ENTER all end in the widget's clicked
// signal, whose handler calls Invoke(). Whether it is the default button is known to the widget,
// to fIsDefault and to the window; MakeDefault() and the attach and detach hooks keep the window
// in step.
BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fButton(new QPushButton(QString::fromUtf8(label != nullptr ? label : "")))
{
	fButton->setFocusPolicy((flags & B_NAVIGABLE) ? Qt::StrongFocus : Qt::NoFocus);
	fButton->setAutoDefault(false);
	SetContentWidget(fButton);
	QObject::connect(fButton, &QPushButton::clicked, [this] { Invoke(); });
}

void BButton::SetLabel(const char* label)
{
	BControl::SetLabel(label);
	fButton->setText(QString::fromUtf8(label != nullptr ? label : ""));
}

void BButton::GetPreferredSize(float* width, float* height)
{
	// One less than the pixel count, as a view's size is its last pixel minus its first: a hint of
	// 80 gives 79.
	QSize hint = fButton->sizeHint();
	*width = float(hint.width() - 1);
	*height = float(hint.height() - 1);
}

void BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// MakeDefault() may have come before there was a window to tell.
	if (fIsDefault)
		Window()->SetDefaultButton(this);
}

void BButton::DetachedFromWindow()
{
	// The window must not keep pointing at a button that has left it.
	if (Window()->DefaultButton() == this)
		Window()->SetDefaultButton(nullptr);
	BControl::DetachedFromWindow();
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_ENTER) {
		Click();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

// The window and the button agree on which button is the default one; each
// side calls the other only when that is not so yet.
void BButton::MakeDefault(bool isDefault)
{
	// Set before the window is told, so that a call back from it finds the new state.
	fIsDefault = isDefault;
	fButton->setDefault(isDefault);
	BWindow* window = Window();
	if (window == nullptr)
		return;
	if (isDefault && window->DefaultButton() != this)
		window->SetDefaultButton(this);
	else if (!isDefault && window->DefaultButton() == this)
		window->SetDefaultButton(nullptr);
}

void BButton::Click()
{
	// The toolkit ignores this on a disabled button, so Enter does not invoke one either.
	fButton->click();
}
