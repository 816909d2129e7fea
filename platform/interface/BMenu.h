// BMenu: a list of items, separators and submenus. Shown, it becomes a
// toolkit menu: items with a label show it, items without one show the
// content they draw themselves (rendered through this view). In radio mode
// exactly one item is marked once any is.
#pragma once

#include <functional>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/interface/BView.h"

class BMenuItem;
class QAction;
class QMenu;

enum menu_layout
{
	B_ITEMS_IN_ROW,
	B_ITEMS_IN_COLUMN,
	B_ITEMS_IN_MATRIX,
};

class BMenu : public BView
{
public:
	explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	// Deletes the items.
	~BMenu() override;

	// The menu owns the items it holds.
	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	// Adds an item that opens `submenu`, labelled with its name.
	bool AddItem(BMenu* submenu);
	bool AddSeparatorItem();
	// The caller owns the item taken out.
	BMenuItem* RemoveItem(int32 index);
	int32 CountItems() const { return int32(fItems.size()); }
	BMenuItem* ItemAt(int32 index) const;
	int32 IndexOf(const BMenuItem* item) const;
	// The first item with that label or command, here or in a submenu.
	BMenuItem* FindItem(const char* label) const;
	BMenuItem* FindItem(uint32 command) const;
	BMenuItem* FindMarked() const;
	int32 FindMarkedIndex() const;

	void SetRadioMode(bool on) { fRadioMode = on; }
	bool IsRadioMode() const { return fRadioMode; }
	void SetLabelFromMarked(bool on) { fLabelFromMarked = on; }
	bool IsLabelFromMarked() const { return fLabelFromMarked; }
	menu_layout Layout() const { return fLayout; }

	// Every item sends its message to `target`.
	status_t SetTargetForItems(BHandler* target);
	status_t SetTargetForItems(BMessenger messenger);

	// Draws the item being rendered for the toolkit menu.
	void Draw(BRect updateRect) override;

	// Told whenever an item is added, removed, relabelled or (un)marked; the
	// menu field showing this menu keeps its display with it.
	void SetChangeHook(std::function<void()> hook) { fChanged = std::move(hook); }

protected:
	BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout);

	// Fills `menu` with the items of `source`, submenus as toolkit submenus;
	// every action carries its item (_ItemOf).
	static void _FillToolkitMenu(QMenu* menu, BMenu* source) { source->_FillToolkitMenu(menu); }
	static BMenuItem* _ItemOf(const QAction* action);
	// Gives the action the item's label, enabled state, mark and shortcut.
	static void _UpdateAction(QAction* action, const BMenuItem* item);
	// Tells of every change to this menu's items.
	void _ItemsChanged();

	// Shows the items as a toolkit menu with its top-left corner at the screen
	// point and waits; the item chosen, or nullptr when none was.
	BMenuItem* _Track(BPoint screenWhere);

private:
	friend class BMenuItem;

	void _ItemMarked(BMenuItem* item);
	void _FillToolkitMenu(QMenu* menu);
	void _SetContentIcon(QAction* action, BMenuItem* item);

	std::vector<BMenuItem*> fItems;
	menu_layout fLayout;
	bool fRadioMode = false;
	bool fLabelFromMarked = false;
	BMenuItem* fDrawing = nullptr;
	std::function<void()> fChanged;
};
