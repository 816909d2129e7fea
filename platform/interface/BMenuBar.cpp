// Menu bars on QMenuBar: building the toolkit menus from the items, keeping
// them in step, and running the window's MenusBeginning before one opens.
#include "platform/interface/BMenuBar.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include "platform/app/LooperLock.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BWindow.h"

// Which toolkit action shows which item.
struct MenuBarActions
{
	std::map<const BMenuItem*, QPointer<QAction>> byItem;
	std::vector<QPointer<QMenu>> menus;
};

namespace {

// Every item of `menu` and of its submenus.
void CollectItems(const BMenu* menu, std::vector<BMenuItem*>* items)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		items->push_back(item);
		if (item->Submenu() != nullptr)
			CollectItems(item->Submenu(), items);
	}
}

// The actions of `menu` and of its submenus.
void CollectActions(const QMenu* menu, std::vector<QAction*>* actions)
{
	for (QAction* action : menu->actions()) {
		actions->push_back(action);
		if (action->menu() != nullptr)
			CollectActions(action->menu(), actions);
	}
}

// The title as the toolkit shows it: "&" doubled so that it shows as written,
// and one put before the first letter not in `taken` (which then takes it),
// the title's mnemonic.
QString TitleWithMnemonic(const char* label, std::set<char>* taken)
{
	std::string text;
	bool marked = false;
	for (const char* c = label; *c != '\0'; c++) {
		const unsigned char byte = static_cast<unsigned char>(*c);
		const char lower = char(std::tolower(byte));
		if (!marked && byte < 0x80 && std::isalnum(byte) && taken->count(lower) == 0) {
			taken->insert(lower);
			text += '&';
			marked = true;
		}
		if (*c == '&')
			text += '&';
		text += *c;
	}
	return QString::fromUtf8(text.c_str());
}

} // namespace

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout,
                   bool resizeToFit)
    : BMenu(frame, name, resizingMode, B_WILL_DRAW, B_ITEMS_IN_ROW), fBar(new QMenuBar),
      fResizeToFit(resizeToFit), fActions(std::make_unique<MenuBarActions>())
{
	fBar->setNativeMenuBar(false);
	SetContentWidget(fBar);
	// Views put on the bar take this colour as their own.
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
	QPalette palette = fBar->palette();
	rgb_color color = ViewColor();
	palette.setColor(QPalette::Window, QColor(color.red, color.green, color.blue));
	palette.setColor(QPalette::Button, QColor(color.red, color.green, color.blue));
	fBar->setPalette(palette);
	_WatchMenus(this);
}

BMenuBar::~BMenuBar()
{
	std::vector<BMenuItem*> items;
	CollectItems(this, &items);
	for (BMenuItem* item : items)
		if (item->Submenu() != nullptr)
			item->Submenu()->SetChangeHook(nullptr);
	SetChangeHook(nullptr);
}

void BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	_Rebuild();
	if (!fKeyboardWired && Window() != nullptr) {
		fKeyboardWired = true;
		auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), Window()->Widget());
		QObject::connect(f10, &QShortcut::activated, fBar, [this] {
			const QList<QAction*> titles = fBar->actions();
			if (!titles.isEmpty())
				fBar->setActiveAction(titles.first());
		});
	}
	if (!fResizeToFit)
		return;
	float width = 0, height = 0;
	GetPreferredSize(&width, &height);
	if (Parent() != nullptr)
		width = Parent()->Bounds().Width() - Frame().left;
	ResizeTo(width, height);
}

void BMenuBar::Draw(BRect)
{
}

void BMenuBar::GetPreferredSize(float* width, float* height)
{
	QSize hint = fBar->sizeHint();
	*width = float(hint.width() - 1);
	*height = float(hint.height() - 1);
}

// Every submenu reports its changes to the bar.
void BMenuBar::_WatchMenus(BMenu* menu)
{
	menu->SetChangeHook([this] { _ItemsEdited(); });
	for (int32 i = 0; i < menu->CountItems(); i++)
		if (BMenu* submenu = menu->ItemAt(i)->Submenu())
			_WatchMenus(submenu);
}

void BMenuBar::_Rebuild()
{
	fRebuildPending = false;
	for (QPointer<QMenu>& menu : fActions->menus)
		if (menu != nullptr)
			menu->deleteLater();
	fActions->menus.clear();
	fActions->byItem.clear();
	fBar->clear();
	_WatchMenus(this);
	std::set<char> mnemonics;
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		BMenu* source = item->Submenu();
		if (source == nullptr) {
			QAction* action = fBar->addAction(QString());
			action->setData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
			_UpdateAction(action, item);
			_Connect(action);
			continue;
		}
		auto* menu = new QMenu(fBar);
		fActions->menus.push_back(menu);
		QAction* title = fBar->addMenu(menu);
		title->setData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
		_UpdateAction(title, item);
		title->setText(TitleWithMnemonic(item->Label(), &mnemonics));
		fActions->byItem[item] = title;
		_FillMenu(menu, source);
		QObject::connect(menu, &QMenu::aboutToShow,
		                 [this, menu, source] { _MenuOpening(menu, source); });
	}
}

// Builds the toolkit menu of `source` afresh; its old actions go with it.
void BMenuBar::_FillMenu(QMenu* menu, BMenu* source)
{
	for (QMenu* child : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
		child->deleteLater();
	menu->clear();
	_FillToolkitMenu(menu, source);
	std::vector<QAction*> actions;
	CollectActions(menu, &actions);
	for (QAction* action : actions)
		_Connect(action);
}

void BMenuBar::_Connect(QAction* action)
{
	BMenuItem* item = _ItemOf(action);
	if (item == nullptr)
		return;
	fActions->byItem[item] = action;
	if (action->menu() != nullptr)
		return;
	QObject::connect(action, &QAction::triggered, [this, item] { _Chosen(item); });
}

// The window sets the items' states first, then the menu shows them.
void BMenuBar::_MenuOpening(QMenu* menu, BMenu* source)
{
	if (BWindow* window = Window()) {
		LooperLock lock(window);
		// What the window adds to or takes from the menus now is shown as
		// the menu is filled below, and a rebuild would close it.
		fMenusBeginning = true;
		window->MenusBeginning();
		fMenusBeginning = false;
	}
	_FillMenu(menu, source);
}

void BMenuBar::_Chosen(BMenuItem* item)
{
	std::vector<BMenuItem*> items;
	CollectItems(this, &items);
	if (std::find(items.begin(), items.end(), item) == items.end() || !item->IsEnabled())
		return;
	if (item->Menu()->IsRadioMode())
		item->SetMarked(true);
	if (!item->HasTarget() && Window() != nullptr)
		item->SetTarget(Window());
	item->Invoke();
}

// An item changed: its action follows at once. Items added or taken out
// rebuild the menus once the current event is over, since an action may be
// the one being triggered.
void BMenuBar::_ItemsEdited()
{
	std::vector<BMenuItem*> items;
	CollectItems(this, &items);
	bool same = items.size() == fActions->byItem.size();
	for (BMenuItem* item : items) {
		auto at = fActions->byItem.find(item);
		if (at == fActions->byItem.end() || at->second == nullptr) {
			same = false;
			continue;
		}
		_UpdateAction(at->second, item);
	}
	if (same || fRebuildPending || fMenusBeginning || Window() == nullptr)
		return;
	fRebuildPending = true;
	QTimer::singleShot(0, fBar, [this] { _Rebuild(); });
}
