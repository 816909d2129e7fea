// KBitmapMenuItem: a menu item that shows a picture from the program's
// resources. Without a picture it measures and draws as a plain item (its
// label, usually empty), so a program whose resources lack the pictures
// still shows a menu of the same rows.
#pragma once

#include "platform/interface/BMenuItem.h"

class BBitmap;

class KBitmapMenuItem : public BMenuItem
{
public:
	KBitmapMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	// Deletes the picture.
	~KBitmapMenuItem() override;

	// The picture becomes the 'RAWT' resource `code` (none when it is missing).
	void AddBitmap(uint32 code);
	BBitmap* BitMap() const { return fBitmap; }

	void GetContentSize(float* width, float* height) override;

protected:
	void DrawContent() override;

private:
	BBitmap* fBitmap = nullptr;
};
