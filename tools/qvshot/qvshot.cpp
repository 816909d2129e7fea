// qvshot: the X screen, or one window of it, as a PNG file, for screenshots of
// the suite and for whole-program tests that look at what a program shows.
//
//   qvshot OUT.png            the whole screen
//   qvshot OUT.png WINDOW     the window with that X id (xdotool search)
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "services/options/CommandLine.h"

int main(int argc, char** argv)
{
	CommandLine line("qvshot", "Writes the X screen, or one window of it, as a PNG file.");
	std::string out, windowId;
	line.Options().add_option("OUT", out, "the PNG file written")->required();
	line.Options().add_option("WINDOW", windowId,
	                          "the X id of the window (as xdotool gives it); "
	                          "else the whole screen");
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	QGuiApplication application(argc, argv);
	QScreen* screen = QGuiApplication::primaryScreen();
	if (screen == nullptr) {
		fprintf(stderr, "qvshot: no screen\n");
		return 1;
	}
	WId window = windowId.empty() ? 0 : WId(strtoull(windowId.c_str(), nullptr, 0));
	QPixmap shot = screen->grabWindow(window);
	if (shot.isNull() || !shot.save(out.c_str(), "PNG")) {
		fprintf(stderr, "qvshot: could not write %s\n", out.c_str());
		return 1;
	}
	return 0;
}
