// BPopUpMenu: a menu that opens where its owner asks and waits for the
// choice. Tests answer pop-up menus through a hook in place of the user.
#pragma once

#include <functional>

#include "platform/interface/BMenu.h"

// Chooses in place of the user: the index of the item to choose, or -1 for none.
typedef std::function<int32(const BMenu* menu)> popup_menu_hook;
// An empty hook puts menus on the screen again.
void set_popup_menu_hook(popup_menu_hook hook);

class BPopUpMenu : public BMenu
{
public:
	explicit BPopUpMenu(const char* name, bool radioMode = true, bool labelFromMarked = true,
	                    menu_layout layout = B_ITEMS_IN_COLUMN);

	// Opens the menu with its top-left corner at the screen point and waits.
	// The chosen item is marked in radio mode, and invoked when
	// `deliversMessage`; it is returned (nullptr when nothing was chosen).
	BMenuItem* Go(BPoint screenWhere, bool deliversMessage = false, bool openAnyway = false,
	              bool asynchronous = false);
};
