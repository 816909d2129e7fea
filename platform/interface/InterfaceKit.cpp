// The interface kit's hooks into the application kit and the archive registry.
#include "platform/interface/InterfaceKit.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QWidget>

#include "platform/app/BApplication.h"
#include "platform/app/BCursor.h"
#include "platform/interface/BBitmap.h"
#include "platform/interface/BFont.h"
#include "platform/interface/BPicture.h"
#include "platform/interface/BView.h"

namespace {

// The same style and fonts on every display, so that a window measures the
// same on the screen, offscreen and in a test.
void SetUpToolkit()
{
	// Remembers which application was set up, not merely that one was, so a later application
	// object is configured too. With none yet, both pointers are null and the call returns.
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
	// Needed here because interface_kit_init usually runs before any application exists.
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
				// Pixels the cursor does not draw stay fully transparent; drawn ones are opaque
				// black or white.
				QRgb pixel = qRgba(0, 0, 0, 0);
				if (cursor->IsDrawn(column, row))
					pixel = cursor->IsBlack(column, row) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
				image.setPixel(column, row, pixel);
			}
		shape = QCursor(QPixmap::fromImage(image), cursor->HotSpotColumn(), cursor->HotSpotRow());
	}
	// Qt stacks override cursors, so the previous one is popped before another is pushed. For null
	// or the system default nothing is pushed, and the widgets' own cursors show again.
	QApplication::restoreOverrideCursor();
	if (cursor != nullptr && cursor != B_CURSOR_SYSTEM_DEFAULT)
		QApplication::setOverrideCursor(shape);
}

// Initialising this constant runs the setup during static initialisation; the comma operator
// supplies the value.
const bool kInitialised = (interface_kit_init(), true);

} // namespace

void interface_kit_init()
{
	static bool done = false;
	// Stands before the `done` test, so that repeated calls can still configure an application
	// made since; the registrations below happen once.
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

namespace {

// Whether something listens at the local X server socket of display `number`,
// in the abstract namespace or as a file.
bool XServerListens(const std::string& number)
{
	std::string path = "/tmp/.X11-unix/X" + number;
	for (bool abstract : {true, false}) {
		// Each attempt gets a new socket, closed again whatever the result.
		int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (fd < 0)
			return false;
		sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		// An abstract name starts with a zero byte, here left by the zeroed struct, and its length
		// counts exactly, without a terminator; a file path counts its terminator. For display 0
		// the path has 17 characters, so both forms add 18 to the offset of sun_path.
		size_t offset = abstract ? 1 : 0;
		memcpy(address.sun_path + offset, path.c_str(), path.size());
		socklen_t length =
		    socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
		bool listens = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
		close(fd);
		if (listens)
			return true;
	}
	return false;
}

} // namespace

bool program_display_available(const char* program, const char* advice)
{
	std::string why;
	if (display_available(&why))
		return true;
	fprintf(stderr, "%s: %s%s%s\n", program, why.c_str(), advice != nullptr ? "; " : "",
	        advice != nullptr ? advice : "");
	return false;
}

// `why` must not be null; it is written only when the answer is false.
bool display_available(std::string* why)
{
	const char* platform = getenv("QT_QPA_PLATFORM");
	// A chosen platform other than xcb, such as offscreen, is accepted without a probe.
	if (platform != nullptr && platform[0] != '\0' && strncmp(platform, "xcb", 3) != 0)
		return true;
	const char* wayland = getenv("WAYLAND_DISPLAY");
	// Counts only when QT_QPA_PLATFORM is unset; with xcb chosen, the X server still has to
	// answer.
	if (wayland != nullptr && wayland[0] != '\0' && platform == nullptr)
		return true;
	const char* display = getenv("DISPLAY");
	if (display == nullptr || display[0] == '\0') {
		*why = "no display (DISPLAY is not set)";
		return false;
	}
	// ":0", ":0.0", "unix:0": this machine's server; another host's is
	// left to the toolkit to reach.
	std::string name = display;
	// Erasing four characters keeps the colon: "unix:0" becomes ":0".
	if (name.rfind("unix:", 0) == 0)
		name.erase(0, 4);
	if (name.empty() || name[0] != ':')
		return true;
	// Drops the colon and any screen number: in ":0.0" the dot is at 2, so one character, "0", is
	// taken; ":10" has no dot and gives "10".
	std::string number = name.substr(1, name.find('.') == std::string::npos ? std::string::npos
	                                                                        : name.find('.') - 1);
	if (XServerListens(number))
		return true;
	*why = std::string("no display (no X server answers at DISPLAY=") + display + ")";
	return false;
}
