// The progress line: a thread of its own draws it from the step's counts.
#include "tools/qvimport/ImportProgress.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// The lock guards the members that the drawer and the step functions share. The numbers inside
// counts are atomic, so the working threads add to them without it.
struct SProgressLine
{
	std::mutex lock;
	std::condition_variable wake;
	std::thread drawer;
	bool running = false;
	// Whether the line is on the terminal now, so that Erase writes nothing when there is none.
	bool drawn = false;
	SProgressCounts counts;
	const char* verb = "";
	std::string what;
	uint64 totalBytes = 0;
	uint64 totalRows = 0;
	// Between steps the drawer keeps running, but Draw does nothing while this is false.
	bool stepping = false;
	Clock::time_point started;
};

SProgressLine gLine;

// With the lock held.
void Erase()
{
	if (!gLine.drawn)
		return;
	fputs("\r\033[K", stderr);
	fflush(stderr);
	gLine.drawn = false;
}

// Called with the lock held, by the drawer and by BeginProgressStep.
void Draw()
{
	if (!gLine.stepping)
		return;
	double seconds = std::chrono::duration<double>(Clock::now() - gLine.started).count();
	std::string text =
	    DescribeProgress(gLine.verb, gLine.what, gLine.counts.bytes, gLine.counts.rows,
	                     gLine.totalBytes, gLine.totalRows, seconds);
	// The new text is written over the old one, and the escape sequence after it clears what a
	// longer line left behind.
	fprintf(stderr, "\rqvimport: %s\033[K", text.c_str());
	fflush(stderr);
	gLine.drawn = true;
}

void DrawUntilStopped()
{
	std::unique_lock<std::mutex> held(gLine.lock);
	while (gLine.running) {
		Draw();
		// The wait gives up the lock, which lets steps begin and end between redraws. Waking early
		// does no more than redraw sooner.
		gLine.wake.wait_for(held, kRedrawEvery);
	}
	Erase();
}

std::string OneDecimal(double value)
{
	char text[32];
	snprintf(text, sizeof(text), "%.1f", value);
	return text;
}

} // namespace

ImportProgress::ImportProgress(bool shown)
{
	// Without a terminal running stays false, so BeginProgressStep hands out nullptr and no thread
	// is started.
	if (!shown || !isatty(STDERR_FILENO))
		return;
	std::lock_guard<std::mutex> held(gLine.lock);
	gLine.running = true;
	gLine.drawer = std::thread(DrawUntilStopped);
}

ImportProgress::~ImportProgress()
{
	{
		std::lock_guard<std::mutex> held(gLine.lock);
		// An object that started no drawer has none to join.
		if (!gLine.running)
			return;
		gLine.running = false;
		gLine.stepping = false;
	}
	// The lock is released by now: the drawer must take it again to leave its wait, so joining
	// while holding it would never end.
	gLine.wake.notify_all();
	gLine.drawer.join();
}

SProgressCounts* BeginProgressStep(const char* verb, const std::string& what, uint64 totalBytes,
                                   uint64 totalRows)
{
	std::lock_guard<std::mutex> held(gLine.lock);
	if (!gLine.running)
		return nullptr;
	gLine.verb = verb;
	gLine.what = what;
	gLine.totalBytes = totalBytes;
	gLine.totalRows = totalRows;
	gLine.counts.bytes = 0;
	gLine.counts.rows = 0;
	gLine.started = Clock::now();
	gLine.stepping = true;
	Draw();
	// Each step gets the same counters, set back to 0 above, so a pointer from an earlier step
	// counts into the current one.
	return &gLine.counts;
}

void EndProgressStep()
{
	std::lock_guard<std::mutex> held(gLine.lock);
	// Cleared under the same lock as the erasing, so the drawer cannot bring the line back in
	// between.
	gLine.stepping = false;
	Erase();
}

void ClearProgressLine()
{
	std::lock_guard<std::mutex> held(gLine.lock);
	// stepping is left as it is, so the drawer puts the line back at its next redraw.
	Erase();
}

std::string GroupedDigits(uint64 value)
{
	std::string digits = std::to_string(value);
	std::string grouped;
	for (size_t i = 0; i < digits.size(); i++) {
		// A comma goes where the digits left are a multiple of three: in 1234567 before the 2 and
		// the 5.
		if (i > 0 && (digits.size() - i) % 3 == 0)
			grouped += ',';
		grouped += digits[i];
	}
	return grouped;
}

std::string DescribeProgress(const char* verb, const std::string& what, uint64 bytes, uint64 rows,
                             uint64 totalBytes, uint64 totalRows, double seconds)
{
	std::string text = std::string(verb) + " " + what + ": " + GroupedDigits(rows);
	if (totalRows > 0)
		text += " of " + GroupedDigits(totalRows);
	text += " rows";
	// The rate is divided by below, so it must be neither undefined nor zero.
	if (seconds <= 0 || bytes == 0)
		return text;
	double rate = double(bytes) / seconds;
	text += ", " + OneDecimal(rate / 1e6) + " MB/s";
	// With 300 MB of 500 MB read in 2 s, the rate is 150 MB/s and 1.3 s are left. The test also
	// keeps the unsigned difference from wrapping when the total is 0 for unknown or already
	// passed.
	if (totalBytes > bytes)
		text += ", " + OneDecimal(double(totalBytes - bytes) / rate) + " s left";
	return text;
}
