// The benchmark's own connection to the X server the programs show their
// windows on: top-level windows seen as they are mapped and unmapped, what a
// window shows read back from the screen, so that "shown" and "redrawn" are
// what the server has, not what a program says it did; and the user's mouse
// and keys, whose moment the benchmark knows to the millisecond.
#pragma once

#include <chrono>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

class ScreenWatch
{
public:
	using Clock = std::chrono::steady_clock;
	using Window = unsigned long;

	// Watches the screen of DISPLAY from now on.
	ScreenWatch();
	~ScreenWatch();
	ScreenWatch(const ScreenWatch&) = delete;
	ScreenWatch& operator=(const ScreenWatch&) = delete;

	bool IsOpen() const { return fDisplay != nullptr; }

	// The next top-level window titled `title` (any title when it is empty)
	// to be mapped since the watch began or the last call; false when none was
	// within `seconds`.
	bool WaitForMapped(const std::string& title, double seconds, Window* window,
	                   Clock::time_point* when);
	// Whether the window came to be titled `title` within `seconds`.
	bool WaitForTitle(Window window, const std::string& title, double seconds);
	// When the window was unmapped or destroyed; false when it was not
	// within `seconds`.
	bool WaitForGone(Window window, double seconds, Clock::time_point* when);

	// A drag with Shift held from one screen point to another, and a key
	// pressed and let go (an X key name: "Return"), sent through the XTEST
	// extension as xdotool sends them; when the server had the button's (the
	// key's) release. xdotool's own start and its closing pause, some 20 ms,
	// would blur that moment.
	Clock::time_point DragWithShift(int left, int top, int right, int bottom);
	Clock::time_point PressKey(const char* key);

	// The pixels of the window as far as it lies on the screen; empty when it
	// cannot be read (it is not mapped).
	std::string Pixels(Window window);

	// Reads the windows again and again until each has shown the same
	// pixels for `quiet` seconds (or `seconds` have passed: false). Into
	// `shown`, each window's final pixels, and into `since`, when each was
	// first read showing them: the time it finished drawing.
	bool WaitUntilSettled(const std::vector<Window>& windows, double quiet, double seconds,
	                      std::vector<std::string>* shown, std::vector<Clock::time_point>* since);

private:
	struct Event
	{
		int type;
		Window window;
		Clock::time_point when;
	};

	void _Read(double seconds);
	void _Sync(double pauseSeconds);
	std::string _Title(Window window);

	Display* fDisplay = nullptr;
	std::vector<Event> fEvents;
};
