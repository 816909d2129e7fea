// Building a plotter's menus from a table.
#include "plotwindow/PlotMenus.h"

#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BSeparatorItem.h"

// A menu has no end entry: it stays open until the next kMenuBegin, which lets BuildPlotMenuBar
// append further items to File. About… alone here sets the flag that sends its message to the
// application instead of the window.
const SMenuEntry kPlotFileMenu[] = {
    {kMenuBegin, "File"},
    {kMenuItem, "About…", B_ABOUT_REQUESTED, 0, false, true},
    {kMenuSeparator},
    {kMenuItem, "Open…", kMsgOpenDocument, 'O'},
    {kMenuSeparator},
    {kMenuItem, "Save As…", kMsgSaveDocumentAs},
    {kMenuSeparator},
    {kMenuItem, "Print Setup…", kMsgPrintSetup},
    {kMenuItem, "Print…", kMsgPrint},
    {kMenuItem, "Export…", kMsgExport},
    {kMenuSeparator},
    {kMenuItem, "Quit", B_QUIT_REQUESTED, 'Q'},
};
const size_t kPlotFileMenuCount = sizeof(kPlotFileMenu) / sizeof(kPlotFileMenu[0]);

namespace {

// Opens the Data menu and leaves it open for the entries that follow. The included list expands to
// one item per status inside Unselect, each sending its own code, so a status added there appears
// here too.
const SMenuEntry kMarkingItems[] = {
    {kMenuBegin, "Data"}, {kMenuItem, "Allow Marking", kMsgAllowMarking, 0, true},
    {kMenuSeparator},     {kSubmenuBegin, "Unselect"},
#define QV_CLEAR_STATUS(name, code, status, item) {kMenuItem, item, code},
#include "plotwindow/ClearStatuses.def"
#undef QV_CLEAR_STATUS
    {kSubmenuEnd},        {kMenuSeparator},
};

// After each menu's own items, so that those keep their places: the window
// fills the two submenus as its menus open.
const SMenuEntry kRecentItems[] = {
    {kMenuSeparator}, {kSubmenuBegin, kOpenRecentLabel}, {kSubmenuEnd}};
const SMenuEntry kRemoveItems[] = {
    {kMenuSeparator}, {kSubmenuBegin, kRemoveSetLabel}, {kSubmenuEnd}};
// After the program's own Data items.
const SMenuEntry kRecordItems[] = {
    {kMenuSeparator},
    {kMenuItem, "Show Records", kMsgShowRecords},
};

// After the menus the plotters always had, so that theirs keep their places.
const SMenuEntry kEditMenu[] = {
    {kMenuBegin, "Edit"},
    {kMenuItem, "Undo", kMsgUndo, 'Z'},
    {kMenuItem, "Redo", kMsgRedo, 'Z', false, false, B_SHIFT_KEY},
    {kMenuSeparator},
    {kMenuItem, "Copy", B_COPY, 'C'},
    {kMenuItem, "Paste", B_PASTE, 'V'},
};

} // namespace

BMenuBar* BuildPlotMenuBar(const SMenuEntry* dataItems, size_t count, BHandler* window)
{
	// The order decides which menu an entry lands in, since the recent, remove and record tables
	// have no kMenuBegin: they join whichever menu is open. The recent files must therefore come
	// before kMarkingItems opens Data, and the rest before kEditMenu opens Edit. Should
	// `dataItems` open a menu of its own, the remove and record items go into that one.
	std::vector<SMenuEntry> entries(kPlotFileMenu, kPlotFileMenu + kPlotFileMenuCount);
	entries.insert(entries.end(), std::begin(kRecentItems), std::end(kRecentItems));
	entries.insert(entries.end(), std::begin(kMarkingItems), std::end(kMarkingItems));
	entries.insert(entries.end(), dataItems, dataItems + count);
	entries.insert(entries.end(), std::begin(kRemoveItems), std::end(kRemoveItems));
	entries.insert(entries.end(), std::begin(kRecordItems), std::end(kRecordItems));
	entries.insert(entries.end(), std::begin(kEditMenu), std::end(kEditMenu));
	return BuildMenuBar(entries.data(), entries.size(), window);
}

// Walks the table once, keeping the path of open menus on a stack. The first entry must be a
// kMenuBegin and every kSubmenuEnd must match a kSubmenuBegin, because the other kinds use the top
// of the stack without checking that there is one.
BMenuBar* BuildMenuBar(const SMenuEntry* entries, size_t count, BHandler* window)
{
	auto* bar = new BMenuBar(BRect(0, 0, 1000, 17), "MB", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	                         B_ITEMS_IN_ROW, true);
	// The menu being filled, its submenus on top.
	std::vector<BMenu*> open;
	for (size_t i = 0; i < count; i++) {
		const SMenuEntry& entry = entries[i];
		switch (entry.kind) {
		case kMenuBegin:
			// Replaces the whole stack, which closes the previous menu. The stack only points at
			// the menus; they stay attached to the bar.
			open.assign(1, new BMenu(entry.label));
			bar->AddItem(open.back());
			break;
		case kSubmenuBegin: {
			auto* submenu = new BMenu(entry.label);
			// Attached before it is pushed, while the top of the stack is still its parent.
			open.back()->AddItem(submenu);
			open.push_back(submenu);
			break;
		}
		case kSubmenuEnd:
			// The parent is on top again, so the next entries follow the submenu in it.
			open.pop_back();
			break;
		case kMenuSeparator:
			open.back()->AddItem(new BSeparatorItem);
			break;
		case kMenuItem: {
			// The item takes over the new message and sends it when chosen.
			auto* item = new BMenuItem(entry.label, new BMessage(entry.what), entry.shortcut,
			                           entry.modifiers);
			item->SetMarked(entry.marked);
			if (entry.toApplication)
				item->SetTarget(be_app_messenger);
			else
				item->SetTarget(window);
			open.back()->AddItem(item);
			break;
		}
		}
	}
	return bar;
}
