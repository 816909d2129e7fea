// Push buttons on QPushButton.
#include "BButton.h"

#include <QPushButton>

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
	QSize hint = fButton->sizeHint();
	*width = float(hint.width() - 1);
	*height = float(hint.height() - 1);
}

void BButton::MakeDefault(bool isDefault)
{
	fButton->setDefault(isDefault);
}

void BButton::Click()
{
	fButton->click();
}
