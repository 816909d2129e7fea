// The screen watched through Xlib: the root window's children come and go as
// SubstructureNotify events, timed as they are read; pixels are read from the
// root window, so that a window partly off the screen is still read. Events
// are read while pixels are, so that a window's going is timed when it went.
#include "bench/loop/ScreenWatch.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace {

// A window that went away between two requests is not the benchmark's fault:
// the request's answer is empty, and the process goes on.
int IgnoreError(Display*, XErrorEvent*)
{
	return 0;
}

double SecondsSince(ScreenWatch::Clock::time_point start)
{
	return std::chrono::duration<double>(ScreenWatch::Clock::now() - start).count();
}

} // namespace

ScreenWatch::ScreenWatch()
{
	fDisplay = XOpenDisplay(nullptr);
	if (fDisplay == nullptr)
		return;
	// The handler holds for the whole process. Xlib's default one would end it at the first failed
	// request, such as a title asked of a window just destroyed.
	XSetErrorHandler(IgnoreError);
	XSelectInput(fDisplay, DefaultRootWindow(fDisplay), SubstructureNotifyMask);
	// The server has the event selection before the constructor returns, so a program started
	// afterwards cannot map its window unseen.
	XSync(fDisplay, False);
}

ScreenWatch::~ScreenWatch()
{
	if (fDisplay != nullptr)
		XCloseDisplay(fDisplay);
}

// Waits up to `seconds` for the server to send anything, then takes all it sent.
void ScreenWatch::_Read(double seconds)
{
	// Polls only when Xlib's own queue is empty: events already taken off the socket would not
	// wake poll. With 0 seconds it takes what has arrived and returns at once.
	if (XPending(fDisplay) == 0) {
		pollfd connection = {ConnectionNumber(fDisplay), POLLIN, 0};
		poll(&connection, 1, int(seconds * 1000));
	}
	while (XPending(fDisplay) > 0) {
		XEvent event;
		XNextEvent(fDisplay, &event);
		// The time is that of reading, not the server's: an event left waiting while the caller
		// does something else is stamped late.
		Clock::time_point now = Clock::now();
		switch (event.type) {
		case MapNotify:
			fEvents.push_back({MapNotify, event.xmap.window, now});
			break;
		case UnmapNotify:
			fEvents.push_back({UnmapNotify, event.xunmap.window, now});
			break;
		case DestroyNotify:
			fEvents.push_back({DestroyNotify, event.xdestroywindow.window, now});
			break;
		default:
			break;
		}
	}
}

// The toolkit names its windows in UTF-8 (_NET_WM_NAME), and in WM_NAME too.
std::string ScreenWatch::_Title(Window window)
{
	Atom name = XInternAtom(fDisplay, "_NET_WM_NAME", False);
	Atom utf8 = XInternAtom(fDisplay, "UTF8_STRING", False);
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* bytes = nullptr;
	std::string title;
	// The length counts 32-bit units, so up to 4096 bytes of title are read. Without the property,
	// bytes stays null and WM_NAME is tried; a window already gone ends with an empty title.
	if (XGetWindowProperty(fDisplay, window, name, 0, 1024, False, utf8, &type, &format, &count,
	                       &after, &bytes) == Success &&
	    bytes != nullptr) {
		title.assign(reinterpret_cast<char*>(bytes), count);
		XFree(bytes);
		return title;
	}
	char* plain = nullptr;
	if (XFetchName(fDisplay, window, &plain) != 0 && plain != nullptr) {
		title = plain;
		XFree(plain);
	}
	return title;
}

// The server has done what it was sent; the program under the pointer is
// given a moment to take it, as a hand would.
void ScreenWatch::_Sync(double pauseSeconds)
{
	XSync(fDisplay, False);
	std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds));
}

ScreenWatch::Clock::time_point ScreenWatch::DragWithShift(int left, int top, int right, int bottom)
{
	unsigned shift = XKeysymToKeycode(fDisplay, XK_Shift_L);
	XTestFakeMotionEvent(fDisplay, -1, left, top, 0);
	_Sync(0.05);
	// Shift goes down before the button, so that the press already carries the modifier.
	XTestFakeKeyEvent(fDisplay, shift, True, 0);
	XTestFakeButtonEvent(fDisplay, 1, True, 0);
	_Sync(0.05);
	// A stop halfway makes the pointer travel with the button held: from 181 to 210 it passes 195.
	XTestFakeMotionEvent(fDisplay, -1, (left + right) / 2, (top + bottom) / 2, 0);
	_Sync(0.05);
	XTestFakeMotionEvent(fDisplay, -1, right, bottom, 0);
	_Sync(0.05);
	XTestFakeButtonEvent(fDisplay, 1, False, 0);
	XSync(fDisplay, False);
	// Taken after the server has handled the button's release and before Shift is let go, so the
	// key adds nothing to the time.
	Clock::time_point released = Clock::now();
	XTestFakeKeyEvent(fDisplay, shift, False, 0);
	XSync(fDisplay, False);
	return released;
}

ScreenWatch::Clock::time_point ScreenWatch::PressKey(const char* key)
{
	unsigned code = XKeysymToKeycode(fDisplay, XStringToKeysym(key));
	XTestFakeKeyEvent(fDisplay, code, True, 0);
	XSync(fDisplay, False);
	// The moment is that of the press; the key's release is sent only afterwards.
	Clock::time_point pressed = Clock::now();
	XTestFakeKeyEvent(fDisplay, code, False, 0);
	XSync(fDisplay, False);
	return pressed;
}

bool ScreenWatch::WaitForMapped(const std::string& title, double seconds, Window* window,
                                Clock::time_point* when)
{
	Clock::time_point start = Clock::now();
	// The position outlives each read, so an event is examined once: a window given its title
	// after that is passed over.
	for (size_t next = 0;;) {
		for (; next < fEvents.size(); next++) {
			const Event& event = fEvents[next];
			if (event.type != MapNotify || (!title.empty() && _Title(event.window) != title))
				continue;
			*window = event.window;
			*when = event.when;
			// Drops the match and all events before it, whatever their window; later ones stay for
			// the next call. A match at index 2 of 5 leaves two.
			fEvents.erase(fEvents.begin(), fEvents.begin() + long(next) + 1);
			return true;
		}
		// Checked after the scan, so events already held are considered even when no time is
		// allowed.
		double left = seconds - SecondsSince(start);
		if (left <= 0)
			return false;
		_Read(left);
	}
}

bool ScreenWatch::WaitForTitle(Window window, const std::string& title, double seconds)
{
	Clock::time_point start = Clock::now();
	// Title changes are not among the selected events, so the title is polled, at least once even
	// with 0 seconds.
	while (_Title(window) != title) {
		if (SecondsSince(start) > seconds)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return true;
}

bool ScreenWatch::WaitForGone(Window window, double seconds, Clock::time_point* when)
{
	Clock::time_point start = Clock::now();
	for (;;) {
		// Events collected by earlier calls count too, such as those read while waiting for pixels
		// to settle. A window unmapped and then destroyed is timed by the unmapping, which comes
		// first.
		auto gone = std::find_if(fEvents.begin(), fEvents.end(), [window](const Event& event) {
			return event.window == window &&
			       (event.type == UnmapNotify || event.type == DestroyNotify);
		});
		if (gone != fEvents.end()) {
			*when = gone->when;
			fEvents.erase(fEvents.begin(), gone + 1);
			return true;
		}
		double left = seconds - SecondsSince(start);
		if (left <= 0)
			return false;
		_Read(left);
	}
}

std::string ScreenWatch::Pixels(Window window)
{
	XWindowAttributes attributes;
	if (XGetWindowAttributes(fDisplay, window, &attributes) == 0 ||
	    attributes.map_state != IsViewable)
		return "";
	Window root = DefaultRootWindow(fDisplay), child = 0;
	int x = 0, y = 0;
	if (!XTranslateCoordinates(fDisplay, window, root, 0, 0, &x, &y, &child))
		return "";
	// XGetImage fails for a rectangle reaching beyond the root window, so it is clipped. A window
	// 300 wide at x = -20 gives right = 280 and x = 0: 280 columns.
	int right = std::min(x + attributes.width, DisplayWidth(fDisplay, DefaultScreen(fDisplay)));
	int bottom = std::min(y + attributes.height, DisplayHeight(fDisplay, DefaultScreen(fDisplay)));
	x = std::max(x, 0);
	y = std::max(y, 0);
	if (right <= x || bottom <= y)
		return "";
	// Reading the root takes whatever is visible there, including another window lying over this
	// one.
	XImage* image = XGetImage(fDisplay, root, x, y, unsigned(right - x), unsigned(bottom - y),
	                          AllPlanes, ZPixmap);
	if (image == nullptr)
		return "";
	// Raw rows, padding included: fit for comparing reads of one window, not for use as an image
	// without its size and format.
	std::string pixels(image->data, size_t(image->bytes_per_line) * size_t(image->height));
	XDestroyImage(image);
	return pixels;
}

bool ScreenWatch::WaitUntilSettled(const std::vector<Window>& windows, double quiet, double seconds,
                                   std::vector<std::string>* shown,
                                   std::vector<Clock::time_point>* since)
{
	Clock::time_point start = Clock::now();
	shown->assign(windows.size(), std::string());
	// Counting from the call, a window that never changes settles after `quiet` seconds.
	since->assign(windows.size(), start);
	for (size_t i = 0; i < windows.size(); i++)
		(*shown)[i] = Pixels(windows[i]);
	while (SecondsSince(start) < seconds) {
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
		// Takes waiting events without blocking, so that a window going during this loop is timed
		// within about one pass.
		_Read(0);
		Clock::time_point now = Clock::now();
		bool settled = true;
		for (size_t i = 0; i < windows.size(); i++) {
			// An unreadable window gives an empty string, which counts as unchanging pixels and
			// can settle like any other.
			std::string pixels = Pixels(windows[i]);
			if (pixels != (*shown)[i]) {
				(*shown)[i] = std::move(pixels);
				(*since)[i] = now;
			}
			// No early exit, so every window is read on each pass. With quiet = 1, a change at 3.2
			// s holds the result back until 4.2 s, while `since` stays at 3.2 s.
			settled &= std::chrono::duration<double>(now - (*since)[i]).count() >= quiet;
		}
		if (settled)
			return true;
	}
	return false;
}
