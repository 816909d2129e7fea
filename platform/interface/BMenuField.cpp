// Menu fields on a label and a combo box.
#include "platform/interface/BMenuField.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuItem.h"

// Shows a menu's items in a combo box beside a label of fixed width. The menu's change hook runs
// _Refill, which rebuilds the box from the items, and a pick by the user goes the other way
// through _Chosen to the item's mark and message. The field owns the menu, and the hook captures
// the field, so the two have to be parted before the menu is deleted.
BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
                       uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fMenu(menu),
      fLabelText(label != nullptr ? label : ""),
      fDivider(label != nullptr ? std::ceil(StringWidth(label)) + 5 : 0)
{
	auto* content = new QWidget;
	content->setFont(be_plain_font->ToQFont());
	auto* layout = new QHBoxLayout(content);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->setSpacing(0);
	fLabel = new QLabel(QString::fromUtf8(fLabelText.c_str()));
	fButton = new QComboBox;
	fButton->setFocusPolicy((flags & B_NAVIGABLE) ? Qt::StrongFocus : Qt::NoFocus);
	layout->addWidget(fLabel);
	layout->addWidget(fButton, 1);
	SetContentWidget(content);
	SetDivider(fDivider);
	// The activated signal comes from the user's picks, not from setCurrentIndex, so refilling the
	// box sends no messages.
	QObject::connect(fButton, QOverload<int>::of(&QComboBox::activated),
	                 [this](int index) { _Chosen(index); });
	if (fMenu != nullptr)
		fMenu->SetChangeHook([this] { _Refill(); });
	_Refill();
}

BMenuField::~BMenuField()
{
	// The hook goes first, so that nothing the menu does while being deleted can call _Refill on a
	// field that is going away.
	if (fMenu != nullptr)
		fMenu->SetChangeHook(nullptr);
	delete fMenu;
}

void BMenuField::SetLabel(const char* label)
{
	fLabelText = label != nullptr ? label : "";
	fLabel->setText(QString::fromUtf8(fLabelText.c_str()));
}

void BMenuField::SetDivider(float divider)
{
	fDivider = divider;
	// A negative divider counts as 0, which hides the label and leaves the whole width to the
	// button.
	int width = std::max(0, int(std::lround(divider)));
	fLabel->setFixedWidth(width);
	fLabel->setVisible(width > 0);
}

void BMenuField::SetEnabled(bool enabled)
{
	ContentWidget()->setEnabled(enabled);
}

bool BMenuField::IsEnabled() const
{
	return ContentWidget()->isEnabled();
}

void BMenuField::GetPreferredSize(float* width, float* height)
{
	// A BRect's width is one less than its pixel count: a hint of 80 with a divider of 50 gives
	// 129.
	QSize hint = fButton->sizeHint();
	*width = fDivider + float(hint.width() - 1);
	*height = float(hint.height() - 1);
}

// The button lists the items' labels and shows the marked one.
void BMenuField::_Refill()
{
	QSignalBlocker blocker(fButton);
	fButton->clear();
	if (fMenu == nullptr)
		return;
	for (int32 i = 0; i < fMenu->CountItems(); i++)
		fButton->addItem(QString::fromUtf8(fMenu->ItemAt(i)->Label()));
	// Adding the first entry to an empty box makes it current, so the marked index is set after
	// the loop.
	fButton->setCurrentIndex(fMenu->FindMarkedIndex());
}

void BMenuField::_Chosen(int index)
{
	// _Refill adds one entry per item in order, so the box's index is also the item's index.
	BMenuItem* item = fMenu != nullptr ? fMenu->ItemAt(index) : nullptr;
	if (item == nullptr || !item->IsEnabled())
		return;
	if (fMenu->IsRadioMode())
		item->SetMarked(true);
	item->Invoke();
}
