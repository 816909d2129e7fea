// Driving the real plotters under the test's X server as a user would: data
// sent with qvsend, menus opened with the mouse and walked with the keyboard,
// Save As through the real file dialog, a Shift-drag across the plot, and
// markdesk's Suppress and Apply.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "platform/app/BRoster.h"
#include "platform/support/BMessage.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PdfPages.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"
#include "tests/common/XWindows.h"

inline const std::string kQvsendProgram = QV_BINARY_DIR "/tools/qvsend/qvsend";

// What a whole-program test of the plotters runs in: private runtime and
// config folders, a private X server, markdesk found through PATH, a home
// folder of its own (a plotter's first data folder, and where a printout goes
// as a PDF file when there is no printer), a folder for the test's files, and
// the programs it started, ended with it.
struct PlotterSurroundings
{
	PrivateUserFolders userFolders;
	PrivateDisplay display;
	ScopedVariable searchPath{"PATH", std::string(QV_BINARY_DIR "/markdesk:") + getenv("PATH")};
	TempFolder home;
	ScopedVariable homeVariable{"HOME", home.Path()};
	TempFolder files;
	ChildPrograms programs;
};

// Moves the pointer and waits until it is there. (xdotool's own --sync waits
// for the pointer to leave where it was, a long while when it is there
// already, as over a window reopened where it had been.)
inline void MoveMouse(int x, int y)
{
	const std::string where = "x:" + std::to_string(x) + " y:" + std::to_string(y) + " ";
	Capture({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
	WaitUntil([&] { return Capture({"xdotool", "getmouselocation"}).starts_with(where); });
}

// Sends message files with qvsend to the program whose signature ends in
// `target` ("Plot.Dist", "Plot.2D") and waits for the one window whose whole
// title matches the regular expression `title`, for up to `seconds`; its id,
// empty when it did not come.
inline std::string SendAndWait(const std::string& target, std::vector<std::string> paths,
                               const std::string& title, double seconds = 15)
{
	paths.insert(paths.begin(), {kQvsendProgram, target});
	int status = -1;
	Capture(paths, &status);
	if (status != 0)
		return "";
	std::vector<std::string> windows;
	WaitUntil([&] { return (windows = WindowsNamed("^" + title + "$")).size() == 1; }, seconds);
	return windows.size() == 1 ? windows[0] : "";
}

// Opens the menu of the bar at `menuX` (File at 18, Data at 53), takes its
// items by the keyboard once it shows (as a window of the program's shown
// anew), and waits until it has closed: the item chosen has been handled, or
// its message queued, before whatever the test does next.
inline void OpenMenu(const std::string& window, int menuX, std::initializer_list<const char*> keys)
{
	Geometry g = WindowGeometry(window);
	const std::vector<std::string> before = ShownWindowsOf(window);
	MoveMouse(g.x + menuX, g.y + 8);
	Capture({"xdotool", "click", "1"});
	std::string menu;
	WaitUntil([&] {
		for (const std::string& id : ShownWindowsOf(window))
			if (std::find(before.begin(), before.end(), id) == before.end())
				menu = id;
		return !menu.empty();
	});
	for (const char* key : keys)
		Capture({"xdotool", "key", key});
	WaitUntil([&] {
		std::vector<std::string> shown = ShownWindowsOf(window);
		return std::find(shown.begin(), shown.end(), menu) == shown.end();
	});
}

// File ▸ Save As…, with `name` typed over the name the save panel proposes (a
// bare name goes into the folder the panel starts in); false when no panel
// came.
inline bool SaveAsTyped(const std::string& window, const std::string& name)
{
	OpenMenu(window, 18, {"Down", "Down", "Down", "Return"});
	std::vector<std::string> dialogs;
	if (!WaitUntil([&] { return (dialogs = WindowsNamed("^Save$")).size() == 1; }))
		return false;
	Type(dialogs[0], {"ctrl+a"});
	Capture({"xdotool", "type", "--delay", "5", name});
	Capture({"xdotool", "key", "Return"});
	return true;
}

// File ▸ Save As… into `path` through the save panel; false when no document
// was written there.
inline bool SaveAs(const std::string& window, const std::string& path, BMessage* document)
{
	unlink(path.c_str());
	return SaveAsTyped(window, path) && WaitUntil([&] { return ReadMessageFile(path, document); });
}

// How a command is given: from its menu with the mouse, or by its Ctrl key.
enum ECommandBy
{
	kByMenu,
	kByKey,
};

// File ▸ Print… (or Ctrl+P) into "JOB.pdf" in `folder` (the home folder,
// where a printout goes without a printer), answering the page setup (which
// comes before the first job only; `pageSetup` says whether it came) and the
// job's dialog; the printout's two pages' texts, none when it did not come.
inline std::vector<std::string> Print(const std::string& window, const std::string& folder,
                                      const std::string& job, bool* pageSetup = nullptr,
                                      ECommandBy by = kByMenu)
{
	const std::string pdf = folder + "/" + job + ".pdf";
	unlink(pdf.c_str());
	if (by == kByKey)
		Type(window, {"ctrl+p"});
	else
		OpenMenu(window, 18, {"Down", "Down", "Down", "Down", "Down", "Return"});
	std::vector<std::string> dialogs;
	if (!WaitUntil(
	        [&] { return (dialogs = WindowsNamed("^(Page Setup|" + job + ")$")).size() == 1; }))
		return {};
	const bool setup = WindowsNamed("^Page Setup$").size() == 1;
	if (pageSetup != nullptr)
		*pageSetup = setup;
	if (setup) {
		Type(dialogs[0], {"Return"});
		if (!WaitUntil([&] { return (dialogs = WindowsNamed("^" + job + "$")).size() == 1; }))
			return {};
	}
	Type(dialogs[0], {"Return"});
	if (!WaitUntil([&] { return PdfPageCount(pdf) == 2; }))
		return {};
	return {PdfText(pdf, 1), PdfText(pdf, 2)};
}

inline std::vector<std::unique_ptr<QVData>> SetsOf(const BMessage& document)
{
	std::vector<std::unique_ptr<QVData>> sets;
	BMessage archive;
	for (int32 i = 0; document.FindMessage(kDataSetField, i, &archive) == B_OK; i++)
		sets.push_back(std::make_unique<QVData>(&archive));
	return sets;
}

// Sends a marks message, as markdesk's Apply does, with `qvsend` to the
// programs whose signature ends in `target`: records `first` … `first + count
// - 1` of `data` take `status` and `color` (a colour value as the message
// carries it). The keys sent, empty when the message could not be sent.
inline std::set<int64> SendMarks(const std::string& target, const std::string& folder,
                                 const QVData& data, EDataStatus status, int32 color, long first,
                                 long count)
{
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, status);
	marks.AddInt32(kMarkColorField, color);
	std::set<int64> keys;
	for (long i = first; i < first + count; i++) {
		keys.insert(data.DataRecord(i)->Key());
		marks.AddInt64(kRecordKeysField, data.DataRecord(i)->Key());
	}
	const std::string path = folder + "/marks.msg";
	int exitCode = -1;
	if (!WriteMessageFile(path, marks))
		return {};
	Capture({kQvsendProgram, target, path}, &exitCode);
	return exitCode == 0 ? keys : std::set<int64>();
}

// The keys of the set's records that have the status.
inline std::set<int64> KeysWithStatus(const QVData& data, EDataStatus status)
{
	std::set<int64> keys;
	for (long i = 0; i < data.NumRecords(); i++)
		if (data.DataRecord(i)->DataStatus() == status)
			keys.insert(data.DataRecord(i)->Key());
	return keys;
}

// A drag with Shift held from one screen point to another.
inline void ShiftDrag(int left, int top, int right, int bottom)
{
	MoveMouse(left, top);
	Capture({"xdotool", "keydown", "shift", "mousedown", "1"});
	MoveMouse((left + right) / 2, (top + bottom) / 2);
	MoveMouse(right, bottom);
	Capture({"xdotool", "mouseup", "1", "keyup", "shift"});
}

// markdesk's window, once a marking drag has started it: Suppress, then the
// blue swatch (the palette's second row, first column) when `inBlue`, then
// Apply; markdesk broadcasts the marks and quits. Its process id (adopted by
// the caller's programs), or 0 when it did not come or did not end.
inline pid_t SuppressInMarkdesk(bool inBlue = false)
{
	std::vector<std::string> markers;
	if (!WaitUntil([&] { return (markers = WindowsNamed("^Selected Data$")).size() == 1; }))
		return 0;
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	if (marker <= 0)
		return 0;
	// The swatches take no focus: Tab goes on from Suppress past Delete to Apply.
	Type(markers[0], {"Tab", "Tab", "Return"});
	if (inBlue) {
		Geometry m = WindowGeometry(markers[0]);
		MoveMouse(m.x + 101, m.y + 271);
		Capture({"xdotool", "click", "1"});
	}
	Type(markers[0], {"Tab", "Tab", "Return"});
	return WaitUntil([marker] { return !ProcessAlive(marker); }) ? marker : 0;
}
