// Menus: their items, submenus, radio marking, and their toolkit form.
#include "platform/interface/BMenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QActionGroup>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include "platform/interface/BMenuItem.h"
#include "platform/interface/BSeparatorItem.h"
#include "platform/interface/ViewWidget.h"

namespace {

// "&" is the toolkit's mnemonic marker; a label shows it as written.
QString ToolkitLabel(const char* label)
{
	// "Cut & Paste" is passed on as "Cut && Paste", which the toolkit shows with a single "&".
	return QString::fromUtf8(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

BMenu::BMenu(const char* name, menu_layout layout)
    : BMenu(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW, layout)
{
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout)
    : BView(frame, name, resizingMode, flags), fLayout(layout)
{
	// What items draw themselves becomes their icon, over the menu's own background.
	SetViewColor(B_TRANSPARENT_COLOR);
}

BMenu::~BMenu()
{
	for (BMenuItem* item : fItems)
		delete item;
}

bool BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An item that already sits in a menu is refused, as two menus would otherwise delete it. When
	// this returns false the item still belongs to the caller.
	if (item == nullptr || item->fMenu != nullptr || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fMenu = this;
	// An item that arrives marked takes the mark from the others in radio mode. Either branch
	// calls the change hook once.
	if (item->IsMarked())
		_ItemMarked(item);
	else
		_ItemsChanged();
	return true;
}

bool BMenu::AddItem(BMenu* submenu)
{
	if (submenu == nullptr)
		return false;
	auto* item = new BMenuItem(submenu);
	if (AddItem(item))
		return true;
	delete item;
	return false;
}

bool BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
	BMenuItem* item = ItemAt(index);
	if (item == nullptr)
		return nullptr;
	fItems.erase(fItems.begin() + index);
	// Clearing the menu lets the item be added again, here or to another menu.
	item->fMenu = nullptr;
	_ItemsChanged();
	return item;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return fItems[index];
}

int32 BMenu::IndexOf(const BMenuItem* item) const
{
	auto at = std::find(fItems.begin(), fItems.end(), item);
	return at == fItems.end() ? -1 : int32(at - fItems.begin());
}

BMenuItem* BMenu::FindItem(const char* label) const
{
	if (label == nullptr)
		return nullptr;
	// The search goes depth first: an item's submenu is searched before the item that follows it.
	for (BMenuItem* item : fItems) {
		if (std::strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != nullptr)
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
	}
	return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		// Items without a message are passed over, so a search for command 0 does not stop at
		// them.
		if (item->Message() != nullptr && item->Command() == command)
			return item;
		if (item->Submenu() != nullptr)
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
	}
	return nullptr;
}

BMenuItem* BMenu::FindMarked() const
{
	for (BMenuItem* item : fItems)
		if (item->IsMarked())
			return item;
	return nullptr;
}

int32 BMenu::FindMarkedIndex() const
{
	// With nothing marked this looks up nullptr, which is not among the items, and gives -1.
	return IndexOf(FindMarked());
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
	for (BMenuItem* item : fItems)
		item->SetTarget(target);
	return B_OK;
}

status_t BMenu::SetTargetForItems(BMessenger messenger)
{
	for (BMenuItem* item : fItems)
		item->SetTarget(messenger);
	return B_OK;
}

void BMenu::_ItemMarked(BMenuItem* item)
{
	// The other marks are cleared directly in their fields, so the hook runs once for the whole
	// change. Unmarking an item leaves the others as they are.
	if (fRadioMode && item->IsMarked())
		for (BMenuItem* other : fItems)
			if (other != item)
				other->fMarked = false;
	_ItemsChanged();
}

void BMenu::_ItemsChanged()
{
	if (fChanged)
		fChanged();
}

void BMenu::Draw(BRect)
{
	// Outside _SetContentIcon no item is set, and the menu draws nothing.
	if (fDrawing != nullptr)
		fDrawing->DrawContent();
}

void BMenu::_UpdateAction(QAction* action, const BMenuItem* item)
{
	if (dynamic_cast<const BSeparatorItem*>(item) != nullptr)
		return;
	if (item->Submenu() == nullptr)
		action->setText(ToolkitLabel(item->Label()));
	action->setEnabled(item->IsEnabled());
	// A submenu's action takes neither mark nor shortcut; its label was given when its toolkit
	// menu was created.
	if (item->Submenu() != nullptr)
		return;
	bool radio = item->Menu() != nullptr && item->Menu()->IsRadioMode();
	// This must come before setChecked, because Qt does not check an action that is not checkable.
	// In radio mode unmarked items are checkable too.
	action->setCheckable(radio || item->IsMarked());
	action->setChecked(item->IsMarked());
	uint32 modifiers = 0;
	char shortcut = item->Shortcut(&modifiers);
	action->setShortcut(shortcut_to_qt(shortcut, modifiers));
}

BMenuItem* BMenu::_ItemOf(const QAction* action)
{
	if (action == nullptr)
		return nullptr;
	// The action carries the item's bare address, so the item must outlive the action.
	return reinterpret_cast<BMenuItem*>(action->data().value<quintptr>());
}

void BMenu::_FillToolkitMenu(QMenu* menu)
{
	// The group makes the checked actions exclusive, as radio mode does for the items. Its parent
	// is the toolkit menu, which deletes it.
	QActionGroup* group = fRadioMode ? new QActionGroup(menu) : nullptr;
	for (BMenuItem* item : fItems) {
		if (dynamic_cast<BSeparatorItem*>(item) != nullptr) {
			menu->addSeparator()->setData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
			continue;
		}
		QAction* action = nullptr;
		if (BMenu* submenu = item->Submenu()) {
			QMenu* toolkitSubmenu = menu->addMenu(ToolkitLabel(item->Label()));
			// The submenu fills its own toolkit menu, so its own radio mode applies there.
			submenu->_FillToolkitMenu(toolkitSubmenu);
			action = toolkitSubmenu->menuAction();
		} else {
			action = menu->addAction(QString());
		}
		action->setData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
		_UpdateAction(action, item);
		if (group != nullptr && item->Submenu() == nullptr)
			group->addAction(action);
		if (item->Label()[0] == '\0')
			_SetContentIcon(action, item);
	}
}

// An item without a label is shown by what it draws itself: the menu becomes
// the size of the item's content, draws it, and the image is the item's icon.
void BMenu::_SetContentIcon(QAction* action, BMenuItem* item)
{
	float width = 0, height = 0;
	item->GetContentSize(&width, &height);
	if (width < 0 || height < 0)
		return;
	ResizeTo(std::ceil(width), std::ceil(height));
	// The content is placed at the origin because the image starts at the view's top-left corner.
	item->fContentLocation = BPoint(0, 0);
	fDrawing = item;
	Invalidate();
	// The size is read after ResizeTo, so the image fits this item and not the one rendered before
	// it.
	QImage image(Widget()->size(), QImage::Format_ARGB32_Premultiplied);
	// A new QImage holds undefined pixels, so it has to be cleared before drawing.
	image.fill(Qt::transparent);
	// Rendering reaches Draw, which draws the item held in fDrawing; that is why it is set before
	// this call and reset after it. Leaving out DrawWindowBackground keeps the area around the
	// content transparent.
	Widget()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
	fDrawing = nullptr;
	action->setIcon(QIcon(QPixmap::fromImage(image)));
}

BMenuItem* BMenu::_Track(BPoint screenWhere)
{
	QMenu menu;
	_FillToolkitMenu(&menu);
	// This waits until the menu closes and gives nullptr when it is dismissed. The action dies
	// with the local menu, so the item is taken from it before returning; sending its message is
	// left to the caller.
	QAction* chosen =
	    menu.exec(QPoint(int(std::lround(screenWhere.x)), int(std::lround(screenWhere.y))));
	return _ItemOf(chosen);
}
