// Menu items showing a picture.
#include "graph/KBitmapMenuItem.h"

#include "platform/interface/BBitmap.h"
#include "platform/interface/BMenu.h"
#include "services/images/AppImages.h"

// Draws a picture in place of the label once one is loaded. Measuring and drawing test the same
// pointer, so the menu never reserves room for one and shows the other.
KBitmapMenuItem::KBitmapMenuItem(const char* label, BMessage* message, char shortcut,
                                 uint32 modifiers)
    : BMenuItem(label, message, shortcut, modifiers)
{
}

KBitmapMenuItem::~KBitmapMenuItem()
{
	delete fBitmap;
}

void KBitmapMenuItem::AddBitmap(uint32 code)
{
	// The item owns its picture, so the old one is freed before the pointer is replaced.
	delete fBitmap;
	fBitmap = GetAppBitmap(code);
}

void KBitmapMenuItem::GetContentSize(float* width, float* height)
{
	if (fBitmap == nullptr) {
		BMenuItem::GetContentSize(width, height);
		return;
	}
	*width = fBitmap->Bounds().Width();
	*height = fBitmap->Bounds().Height();
}

void KBitmapMenuItem::DrawContent()
{
	if (fBitmap == nullptr) {
		BMenuItem::DrawContent();
		return;
	}
	Menu()->DrawBitmap(fBitmap, ContentLocation());
}
