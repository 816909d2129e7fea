// Setting up the interface kit: the application kit then makes a QApplication,
// shows the program's cursor, and the archive registry knows the kit's classes
// (BBitmap, BPicture, BView). Runs before main in every program that links a
// window or an alert; calling it again does nothing.
#pragma once

void interface_kit_init();
