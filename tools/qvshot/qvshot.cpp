// qvshot: the X screen, or one window of it, as a PNG file, for screenshots of
// the suite and for whole-program tests that look at what a program shows.
//
//   qvshot OUT.png            the whole screen
//   qvshot OUT.png WINDOW     the window with that X id (xdotool search)
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv)
{
	if (argc != 2 && argc != 3) {
		fprintf(stderr, "usage: qvshot OUT.png [WINDOW]\n");
		return 2;
	}
	QGuiApplication application(argc, argv);
	QScreen* screen = QGuiApplication::primaryScreen();
	if (screen == nullptr) {
		fprintf(stderr, "qvshot: no screen\n");
		return 1;
	}
	WId window = argc == 3 ? WId(strtoull(argv[2], nullptr, 0)) : 0;
	QPixmap shot = screen->grabWindow(window);
	if (shot.isNull() || !shot.save(argv[1], "PNG")) {
		fprintf(stderr, "qvshot: could not write %s\n", argv[1]);
		return 1;
	}
	return 0;
}
