// BMenuBar: the row of menus along the top of a window, on a QMenuBar. It is
// also a view that holds child views of its own (they sit over its free end).
// Before one of its menus opens the window's MenusBeginning runs, and the menu
// shows the items as it left them; the items' shortcuts (Ctrl with the key)
// work while the window is active. Resized to fit, the bar spans its parent's
// width at the toolkit's menu bar height, whatever frame it was given.
// The keyboard reaches the menus as the desktop's do: F10 opens the first,
// Alt with a title's underlined letter (the first of its letters that no
// title before it took) opens that one, and the arrows walk them.
//
// Items in a column are not offered: a bar always lays its items in a row.
#pragma once

#include <memory>

#include "platform/interface/BMenu.h"

class QMenu;
class QMenuBar;
struct MenuBarActions;

class BMenuBar : public BMenu
{
public:
	BMenuBar(BRect frame, const char* name,
	         uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	         menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	~BMenuBar() override;

	void AttachedToWindow() override;
	void Draw(BRect updateRect) override;
	// The toolkit's size of a bar showing these menus.
	void GetPreferredSize(float* width, float* height) override;

private:
	void _Rebuild();
	void _FillMenu(QMenu* menu, BMenu* source);
	void _Connect(QAction* action);
	void _MenuOpening(QMenu* menu, BMenu* source);
	void _Chosen(BMenuItem* item);
	void _ItemsEdited();
	void _WatchMenus(BMenu* menu);

	QMenuBar* fBar;
	bool fResizeToFit;
	bool fRebuildPending = false;
	// MenusBeginning is running, before a menu opens.
	bool fMenusBeginning = false;
	bool fKeyboardWired = false;
	std::unique_ptr<MenuBarActions> fActions;
};
