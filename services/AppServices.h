// Where the running program lives, and colours packed into 32-bit integers for
// messages.
#pragma once

#include "platform/storage/BPath.h"
#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

// Red in bits 31–24, then green, blue and alpha: (255, 0, 0, 0) is 0xFF000000.
long ColorToValue(rgb_color color);
rgb_color ValueToColor(long value);

// The folder holding the running program's file; `path` is left unset when it
// cannot be found.
void GetAppDirectoryPath(BPath* path);
// That folder with the program's file name.
void GetAppPath(BPath* path);
