// Screens on QScreen.
#include "platform/interface/BScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/interface/BWindow.h"
#include "platform/interface/InterfaceKit.h"

// Picks one screen at construction and copies its geometry into fFrame, so a later move of the
// window or change of display is not seen. Without a screen, the object stays invalid.
BScreen::BScreen(const BWindow* window)
{
	interface_kit_init();
	QScreen* screen = nullptr;
	if (window != nullptr) {
		const BPoint corner = window->Frame().LeftTop();
		screen = QGuiApplication::screenAt(QPoint(int(corner.x), int(corner.y)));
		if (screen == nullptr && window->Widget() != nullptr)
			screen = window->Widget()->screen();
	}
	if (screen == nullptr)
		screen = QGuiApplication::primaryScreen();
	if (screen == nullptr)
		return;
	// QRect's right is left + width - 1, so a screen 1920 wide starting at 1024 ends at 2943,
	// already inclusive.
	const QRect geometry = screen->geometry();
	fFrame = BRect(float(geometry.left()), float(geometry.top()), float(geometry.right()),
	               float(geometry.bottom()));
	fValid = true;
}
