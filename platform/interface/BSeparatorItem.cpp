// Menu separators.
#include "BSeparatorItem.h"

BSeparatorItem::BSeparatorItem() : BMenuItem("", nullptr)
{
	// Calls the base directly, because this class's own SetEnabled does nothing.
	BMenuItem::SetEnabled(false);
}

void BSeparatorItem::SetEnabled(bool)
{
}
