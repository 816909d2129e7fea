// Menu items: label, mark, invocation and the drawing of their content.
#include "platform/interface/BMenuItem.h"

#include "platform/interface/BMenu.h"

// Holds an item's label, enabled state and mark, and reports changes to the menu that fMenu points
// to, which is null until a menu takes the item. Invoke sends a stamped copy of the message
// through BInvoker, while the content methods measure and draw the label in the menu's font.
BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, nullptr), fLabel(label != nullptr ? label : ""), fShortcut(shortcut),
      fModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : BInvoker(message, nullptr), fLabel(submenu != nullptr ? submenu->Name() : ""), fShortcut(0),
      fModifiers(0), fSubmenu(submenu)
{
}

BMenuItem::~BMenuItem()
{
	delete fSubmenu;
}

void BMenuItem::SetLabel(const char* label)
{
	fLabel = label != nullptr ? label : "";
	if (fMenu != nullptr)
		fMenu->_ItemsChanged();
}

void BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (fMenu != nullptr)
		fMenu->_ItemsChanged();
}

void BMenuItem::SetMarked(bool marked)
{
	if (marked == fMarked)
		return;
	// The mark is stored before the menu is told, so a call back with the same value returns at
	// once.
	fMarked = marked;
	if (fMenu != nullptr)
		fMenu->_ItemMarked(this);
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = fModifiers;
	return fShortcut;
}

status_t BMenuItem::Invoke(BMessage* message)
{
	BMessage copy;
	if (!_StampedCopy(message, &copy))
		return B_BAD_VALUE;
	// The fields go into the copy, so the item's own message does not gather them over repeated
	// choices. Outside a menu the index is -1 and there is no "source".
	copy.AddInt32("index", fMenu != nullptr ? fMenu->IndexOf(this) : -1);
	if (fMenu != nullptr)
		copy.AddString("source", fMenu->Name());
	return BInvoker::Invoke(&copy);
}

void BMenuItem::GetContentSize(float* width, float* height)
{
	BFont font;
	if (fMenu != nullptr)
		fMenu->GetFont(&font);
	font_height fh;
	font.GetHeight(&fh);
	*width = font.StringWidth(fLabel.c_str());
	*height = fh.ascent + fh.descent;
}

void BMenuItem::DrawContent()
{
	if (fMenu == nullptr)
		return;
	font_height fh;
	fMenu->GetFontHeight(&fh);
	// DrawString takes the baseline, not the top: content at y 20 with an ascent of 9 is drawn at
	// y 29.
	fMenu->DrawString(fLabel.c_str(), fContentLocation + BPoint(0, fh.ascent));
}
