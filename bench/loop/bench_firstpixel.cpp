// The time from a command's start to its window's plot on the screen: a
// private X server, the command started, its first window seen mapped and
// then titled as it is once it holds its data, and its pixels read back until
// they hold still; the plot is shown when the window first showed what it then
// went on showing. The command is then
// stopped. Prints "firstpixel", the seconds to the plot shown, the seconds to
// the window mapped and the peak resident bytes of the command's process.
// usage: bench_firstpixel TITLE COMMAND [ARGUMENT ...]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/loop/ScreenWatch.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"

namespace {

using Clock = ScreenWatch::Clock;

// A window that has shown the same pixels this long has drawn its plot.
constexpr double kQuiet = 1.5;
constexpr double kLongWait = 600;

double Seconds(Clock::time_point from, Clock::time_point to)
{
	return std::chrono::duration<double>(to - from).count();
}

pid_t Start(char** argv)
{
	pid_t child = fork();
	if (child == 0) {
		execvp(argv[0], argv);
		perror(argv[0]);
		_exit(127);
	}
	return child;
}

// Stops the command and gives its peak resident bytes.
long Stop(pid_t child)
{
	kill(child, SIGTERM);
	int status;
	struct rusage usage;
	if (wait4(child, &status, 0, &usage) != child)
		return 0;
	return usage.ru_maxrss * 1024;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: bench_firstpixel TITLE COMMAND [ARGUMENT ...]\n");
		return 2;
	}
	const std::string title = argv[1];
	PrivateUserFolders folders;
	PrivateDisplay display;
	if (!display.IsRunning()) {
		fprintf(stderr, "bench_firstpixel: Xvfb did not start\n");
		return 1;
	}
	ScreenWatch screen;
	if (!screen.IsOpen()) {
		fprintf(stderr, "bench_firstpixel: the X server cannot be watched\n");
		return 1;
	}
	const Clock::time_point started = Clock::now();
	pid_t child = Start(argv + 2);
	ScreenWatch::Window window = 0;
	Clock::time_point mapped;
	if (!screen.WaitForMapped("", kLongWait, &window, &mapped) ||
	    !screen.WaitForTitle(window, title, kLongWait)) {
		Stop(child);
		fprintf(stderr, "bench_firstpixel: no window titled \"%s\" was shown\n", title.c_str());
		return 1;
	}
	std::vector<std::string> shown;
	std::vector<Clock::time_point> since;
	if (!screen.WaitUntilSettled({window}, kQuiet, kLongWait, &shown, &since)) {
		Stop(child);
		fprintf(stderr, "bench_firstpixel: the window did not settle\n");
		return 1;
	}
	const long peak = Stop(child);
	printf("firstpixel\t%.3f\t%.3f\t%ld\n", Seconds(started, since[0]), Seconds(started, mapped),
	       peak);
	return 0;
}
