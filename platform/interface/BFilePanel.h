// BFilePanel: a window in which the user picks files to open or the name to
// save under, on a non-modal QFileDialog. Show returns at once; the choice
// arrives at the panel's target as a message:
//   open panel: B_REFS_RECEIVED with the chosen files under "refs" (one
//     entry_ref each, several when the panel allows it);
//   save panel: B_SAVE_REQUESTED with the folder under "directory" (an
//     entry_ref) and the typed name under "name".
// A message given to the panel is sent in their place, with the same entries
// added. Cancelling sends nothing. The panel starts in its panel directory and
// moves to the folder of each choice.
//
// Tests install an answerer with set_file_panel_hook: a panel shown then asks
// the hook instead of the screen and replies with its choice as it would with
// the user's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"

class BRefFilter;
class QFileDialog;

enum : uint32
{
	B_SAVE_REQUESTED = 'SAVE',
};

enum file_panel_mode
{
	B_OPEN_PANEL,
	B_SAVE_PANEL,
};

// Kinds of entries an open panel lets the user pick.
enum : uint32
{
	B_FILE_NODE = 0x01,
	B_DIRECTORY_NODE = 0x02,
	B_SYMLINK_NODE = 0x04,
};

// What a shown panel offers, for a test's answerer.
struct file_panel_record
{
	file_panel_mode mode;
	std::string directory;
	std::string saveText;
	bool allowsMultipleSelection;
	// The kind of file offered first, "" for all files.
	std::string nameFilter;
	// The kinds offered after it (AddNameFilter), in order.
	std::vector<std::string> moreFilters;
};

// Answers a panel in place of the user: the full paths chosen (for a save
// panel one, the folder and the name), none to cancel.
typedef std::function<std::vector<std::string>(const file_panel_record& panel)> file_panel_hook;
// An empty hook puts panels on the screen again.
void set_file_panel_hook(file_panel_hook hook);

class BFilePanel
{
public:
	// Replies go to `target`, else to the application. Takes ownership of
	// `message`. A ref filter is not offered (`filter` must be nullptr);
	// SetNameFilter offers a kind of file. A panel is never modal.
	explicit BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
	                    const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
	                    bool allowMultipleSelection = true, BMessage* message = nullptr,
	                    BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
	~BFilePanel();

	void Show();
	void Hide();
	bool IsShowing() const;

	file_panel_mode PanelMode() const { return fMode; }
	void SetTarget(BMessenger target) { fTarget = target; }
	BMessenger Messenger() const { return fTarget; }
	// Takes ownership of `message` (nullptr for the standard reply).
	void SetMessage(BMessage* message) { fMessage.reset(message); }
	void SetPanelDirectory(const entry_ref* directory);
	void SetPanelDirectory(const char* directory);
	void GetPanelDirectory(entry_ref* directory) const;
	// The name a save panel proposes.
	void SetSaveText(const char* text);
	// The kind of file the panel offers first, as "Plot documents (*.qvdist)",
	// with all files after it; a save panel adds `extension` ("qvdist") to a
	// name chosen without one, as the dialog does to a name typed so.
	void SetNameFilter(const char* filter, const char* extension = nullptr);
	// A further kind offered after the first, before all files; a save panel
	// adds its `extension` to a name chosen without one while it is picked.
	void AddNameFilter(const char* filter, const char* extension);

private:
	void _ShowDialog();
	void _ApplyNameFilter();
	void _Reply(const std::vector<std::string>& paths);
	BMessage _ReplyMessage(uint32 standard) const;

	file_panel_mode fMode;
	BMessenger fTarget;
	std::string fDirectory;
	std::string fSaveText;
	std::string fNameFilter;
	std::string fExtension;
	// The further kinds and their extensions.
	std::vector<std::pair<std::string, std::string>> fMoreFilters;
	uint32 fNodeFlavors;
	bool fAllowsMultiple;
	bool fHideWhenDone;
	std::unique_ptr<BMessage> fMessage;
	QFileDialog* fDialog = nullptr;
};
