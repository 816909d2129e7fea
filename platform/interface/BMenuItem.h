// BMenuItem: one choice of a menu: a label, a message sent to its target when
// the item is chosen, a mark and a shortcut taken with the command key (Ctrl).
// An item may instead open a submenu, labelled with the submenu's name. An
// item draws its content through its menu; a subclass that shows something
// else than the label (a picture) overrides GetContentSize and DrawContent.
#pragma once

#include <string>

#include "platform/interface/BInvoker.h"
#include "platform/support/BPoint.h"

class BMenu;

class BMenuItem : public BInvoker
{
public:
	// Takes ownership of `message` (nullptr for an item that sends nothing).
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	// An item that opens `submenu` (owned by the item).
	explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
	~BMenuItem() override;

	virtual void SetLabel(const char* label);
	const char* Label() const { return fLabel.c_str(); }
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }
	// In a menu in radio mode, marking an item unmarks the others.
	virtual void SetMarked(bool marked);
	bool IsMarked() const { return fMarked; }
	char Shortcut(uint32* modifiers = nullptr) const;

	BMenu* Menu() const { return fMenu; }
	BMenu* Submenu() const { return fSubmenu; }

	// Adds "when", "source" and "index" (the item's place in its menu) to a
	// copy of the message and sends it.
	status_t Invoke(BMessage* message = nullptr) override;

	// The size of what DrawContent draws, as a rectangle's width and height.
	virtual void GetContentSize(float* width, float* height);

protected:
	// Draws the label at ContentLocation() in the menu.
	virtual void DrawContent();
	// Where the content's top-left corner lies in the menu's coordinates.
	BPoint ContentLocation() const { return fContentLocation; }

private:
	friend class BMenu;

	std::string fLabel;
	char fShortcut;
	uint32 fModifiers;
	bool fEnabled = true;
	bool fMarked = false;
	BMenu* fMenu = nullptr;
	BMenu* fSubmenu = nullptr;
	BPoint fContentLocation;
};
