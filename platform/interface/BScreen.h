// BScreen: the screen a window shows on, as far as the programs ask about it:
// its frame, so that a window can be placed wholly on it.
#pragma once

#include "platform/support/BRect.h"

class BWindow;

class BScreen
{
public:
	// The screen under the window's top-left corner, else the one its
	// widget is on; the main screen for nullptr or a window off every screen.
	explicit BScreen(const BWindow* window = nullptr);

	// False when the display has no screen.
	bool IsValid() const { return fValid; }
	// In screen coordinates, inclusive: a 1024 x 768 screen is
	// (0, 0, 1023, 767); an invalid rectangle when not valid.
	BRect Frame() const { return fFrame; }

private:
	BRect fFrame;
	bool fValid = false;
};
