// Setting up the interface kit: the application kit then makes a QApplication,
// shows the program's cursor, and the archive registry knows the kit's classes
// (BBitmap, BPicture, BView). Runs before main in every program that links a
// window or an alert; calling it again does nothing.
#pragma once

#include <string>

void interface_kit_init();

// Whether the toolkit will find a screen to show windows on: false, with the
// reason in `why`, when no platform is chosen (QT_QPA_PLATFORM) and there is
// no Wayland display and no X server at DISPLAY, where the toolkit would
// abort the program. Asks before the application object exists.
bool display_available(std::string* why);
// display_available for a program's main: false, with "PROGRAM: no display
// (…)" on stderr and `advice` after it when given, where the program is to
// exit with status 1 rather than let the toolkit abort it.
bool program_display_available(const char* program, const char* advice = nullptr);
