// A plotter's menu bar built from a table: menus, submenus, separators, items
// with their Ctrl shortcut, initial mark and target. Both plotters' File menus
// are the same table.
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/support/SupportDefs.h"
#include "services/broadcast/EDataStatus.h"

class BHandler;
class BMenuBar;

enum EMenuEntry
{
	kMenuBegin,    // a menu of the bar, until the next kMenuBegin
	kSubmenuBegin, // a submenu of the current menu, until kSubmenuEnd
	kSubmenuEnd,
	kMenuItem,
	kMenuSeparator,
};

struct SMenuEntry
{
	EMenuEntry kind;
	const char* label = nullptr;
	uint32 what = 0;
	char shortcut = 0;
	bool marked = false;
	// The application receives the item's message instead of the window.
	bool toApplication = false;
	// Held with the command key for the shortcut (B_SHIFT_KEY).
	uint32 modifiers = 0;
};

// The bar "MB" (0, 0, 1000, 17; follows left, right and top; items in a row;
// resized to fit) with the menus of `entries`; the items' messages go to
// `window` unless they name the application.
BMenuBar* BuildMenuBar(const SMenuEntry* entries, size_t count, BHandler* window);

// About…, Open…, Save As…, Print Setup…, Print…, Export… and Quit, with
// separators.
extern const SMenuEntry kPlotFileMenu[];
extern const size_t kPlotFileMenuCount;

// The bar with the File menu and, after its items, a separator and the "Open
// Recent" submenu; then the Data menu: "Allow Marking" (marked), a separator,
// the "Unselect" submenu (Unmark, Unsuppress, Undelete), a separator, the
// program's own `dataItems`, a separator and the "Remove Set" submenu, a
// separator and "Show Records"; then the Edit menu: Undo (Z), Redo (Shift Z), a separator, Copy (C)
// and Paste (V).
BMenuBar* BuildPlotMenuBar(const SMenuEntry* dataItems, size_t count, BHandler* window);

inline constexpr char kOpenRecentLabel[] = "Open Recent";
inline constexpr char kRemoveSetLabel[] = "Remove Set";

// An "Unselect" item: its command and the status it clears.
struct SClearStatusEntry
{
	uint32 command;
	EDataStatus status;
};

// Every "Unselect" item in menu order.
constexpr SClearStatusEntry kClearStatuses[] = {
#define QV_CLEAR_STATUS(name, code, status, item) {code, status},
#include "plotwindow/ClearStatuses.def"
#undef QV_CLEAR_STATUS
};

// The File and Data menus' messages to the window.
enum : uint32
{
	kMsgOpenDocument = 'BMop',
	kMsgSaveDocumentAs = 'BMsa',
	// Ctrl+S: into the document last saved or opened, else as Save As….
	kMsgSaveDocument = 'BMsv',
	kMsgPrintSetup = 'PrnS',
	kMsgPrint = 'Prnt',
	kMsgExport = 'Expt',
	// The export panel's reply: "directory" and "name".
	kMsgExportTo = 'Expr',
	// The export size dialog's reply: "width" and "height".
	kMsgExportSized = 'Exsz',
	// The save panel's reply when the quit question's Save showed it:
	// "directory" and "name"; the window quits once the document is saved.
	kMsgSaveThenQuit = 'SvQt',
	kMsgAllowMarking = 'Damk',
#define QV_CLEAR_STATUS(name, code, status, item) kMsg##name = code,
#include "plotwindow/ClearStatuses.def"
#undef QV_CLEAR_STATUS
	kMsgSetAxes = 'Aset',
	// The Edit menu's, after the Parts' menus: Ctrl+Z and Ctrl+Shift+Z.
	kMsgUndo = 'Undo',
	kMsgRedo = 'Redo',
	// An "Open Recent" item: the file under "path".
	kMsgOpenRecent = 'BMor',
	// A "Remove Set" item: the set's position under "index" (int32).
	kMsgRemoveSet = 'DRms',
	// Data ▸ Show Records: the record table (PlotRecordsWindow).
	kMsgShowRecords = 'Dsrc',
};
