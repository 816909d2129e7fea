// Menu separators.
#include "platform/interface/BSeparatorItem.h"

// Builds an unlabelled menu item that stays disabled.
BSeparatorItem::BSeparatorItem() : BMenuItem("", nullptr)
{
	// The override below ignores calls, so the base is named.
	BMenuItem::SetEnabled(false);
}

void BSeparatorItem::SetEnabled(bool)
{
}
