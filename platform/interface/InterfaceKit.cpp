// The interface kit's hooks into the application kit and the archive registry.
#include "InterfaceKit.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QWidget>

#include "BApplication.h"
#include "BBitmap.h"
#include "BCursor.h"
#include "BFont.h"
#include "BPicture.h"
#include "BView.h"

namespace {

// The same style and fonts on every display, so that a window measures the
// same on the screen, offscreen and in a test.
void SetUpToolkit()
{
	static QCoreApplication* configured = nullptr;
	QCoreApplication* application = QCoreApplication::instance();
	if (application == configured || qobject_cast<QApplication*>(application) == nullptr)
		return;
	configured = application;
	QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
	QApplication::setFont(be_plain_font->ToQFont());
}

QCoreApplication* MakeWidgetsApplication(int& argc, char** argv)
{
	auto* application = new QApplication(argc, argv);
	SetUpToolkit();
	return application;
}

// The 16 x 16 one-bit cursor as a toolkit cursor; the system default as the arrow.
void ShowCursor(const BCursor* cursor)
{
	if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
		return;
	QCursor shape(Qt::ArrowCursor);
	if (cursor != nullptr && cursor != B_CURSOR_SYSTEM_DEFAULT) {
		QImage image(16, 16, QImage::Format_ARGB32);
		for (int row = 0; row < 16; row++)
			for (int column = 0; column < 16; column++) {
				QRgb pixel = qRgba(0, 0, 0, 0);
				if (cursor->IsDrawn(column, row))
					pixel = cursor->IsBlack(column, row) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
				image.setPixel(column, row, pixel);
			}
		shape = QCursor(QPixmap::fromImage(image), cursor->HotSpotColumn(), cursor->HotSpotRow());
	}
	QApplication::restoreOverrideCursor();
	if (cursor != nullptr && cursor != B_CURSOR_SYSTEM_DEFAULT)
		QApplication::setOverrideCursor(shape);
}

const bool kInitialised = (interface_kit_init(), true);

} // namespace

void interface_kit_init()
{
	static bool done = false;
	SetUpToolkit();
	if (done)
		return;
	done = true;
	(void)kInitialised;
	set_qt_application_factory(&MakeWidgetsApplication);
	set_cursor_hook(&ShowCursor);
	register_instantiation_func("BBitmap", &BBitmap::Instantiate);
	register_instantiation_func("BPicture", &BPicture::Instantiate);
	register_instantiation_func("BView", &BView::Instantiate);
}
