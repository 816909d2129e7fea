// A menu bar or menu as lines of text, so that a test can hold a program's
// menus against their table.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BSeparatorItem.h"

// Every item as "label [shortcut] (marked)", "-" for a separator, the items
// of a submenu indented under its label.
inline void DescribeMenu(const BMenu* menu, const std::string& indent,
                         std::vector<std::string>* lines)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		const BMenuItem* item = menu->ItemAt(i);
		if (dynamic_cast<const BSeparatorItem*>(item) != nullptr) {
			lines->push_back(indent + "-");
			continue;
		}
		std::string line = indent + item->Label();
		if (item->Shortcut() != 0)
			line += std::string(" [") + item->Shortcut() + "]";
		if (item->IsMarked())
			line += " (marked)";
		lines->push_back(line);
		if (item->Submenu() != nullptr)
			DescribeMenu(item->Submenu(), indent + "  ", lines);
	}
}

inline std::vector<std::string> MenuLines(const BMenu* menu)
{
	std::vector<std::string> lines;
	DescribeMenu(menu, "", &lines);
	return lines;
}
