// What the plotters' picture programs share: message files read and written,
// the toolkit's events let through, a window rendered into a PNG file, and
// folders of their own for the roster and preferences.
#pragma once

#include <string>

class BMessage;
class BWindow;

bool ReadMessage(const std::string& path, BMessage* message);
bool WriteMessage(const std::string& path, const BMessage& message);
void Settle();
// The window as it shows now; the path is printed.
bool Shoot(BWindow* window, const std::string& path);

// The runtime, settings and data folders pointed at a new folder of the
// program's own, and the offscreen platform chosen; call before the toolkit
// starts. Empty when no folder could be made.
std::string UsePrivateFolders();
bool RemoveFolder(const std::string& folder);
