// BSeparatorItem: the line between groups of a menu's items. It is never
// chosen and sends nothing.
#pragma once

#include "platform/interface/BMenuItem.h"

class BSeparatorItem : public BMenuItem
{
public:
	BSeparatorItem();

	// A separator stays disabled.
	void SetEnabled(bool enabled) override;
};
