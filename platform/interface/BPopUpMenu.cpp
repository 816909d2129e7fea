// Pop-up menus, and the hook that answers them in tests.
#include "platform/interface/BPopUpMenu.h"

#include "platform/interface/BMenuItem.h"

namespace {

// Opens a menu and returns the chosen item, taking the choice from the installed hook or, when
// that is empty, from _Track. Either way Go applies the same checks, marking and delivery.
popup_menu_hook& Hook()
{
	static popup_menu_hook hook;
	return hook;
}

} // namespace

void set_popup_menu_hook(popup_menu_hook hook)
{
	Hook() = std::move(hook);
}

BPopUpMenu::BPopUpMenu(const char* name, bool radioMode, bool labelFromMarked, menu_layout layout)
    : BMenu(name, layout)
{
	SetRadioMode(radioMode);
	SetLabelFromMarked(labelFromMarked);
}

BMenuItem* BPopUpMenu::Go(BPoint screenWhere, bool deliversMessage, bool, bool)
{
	BMenuItem* chosen = Hook() ? ItemAt(Hook()(this)) : _Track(screenWhere);
	if (chosen == nullptr || !chosen->IsEnabled())
		return nullptr;
	// The item's own menu decides, so an item of a submenu follows that submenu's mode.
	if (chosen->Menu()->IsRadioMode())
		chosen->SetMarked(true);
	if (deliversMessage)
		chosen->Invoke();
	return chosen;
}
