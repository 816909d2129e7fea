// A DataFrame of a million rows sent from Python to a running fitchart until
// it is shown, with the real programs under an X server of the benchmark's own
// and fresh per-user folders. The Python process builds the frame first (not
// timed) and notes the monotonic clock as it calls quorvel.send and as the
// call returns; the benchmark watches the screen: fitchart's empty window
// titled with the set's name, and drawn when it shows what it goes on showing
// (read back until it has not changed for a second), at the moment it first
// showed it.
//
// Prints one "step" line per step (BenchUtil.h) and the target: send called
// to the window drawn under 0.5 s.
#include <cstdio>
#include <fstream>
#include <map>

#include "bench/BenchUtil.h"
#include "bench/loop/ScreenWatch.h"
#include "tests/common/PlotterDriving.h"

namespace {

using Clock = ScreenWatch::Clock;

const std::string kFitchart = QV_BINARY_DIR "/fitchart/fitchart";
const std::string kScript = QV_SOURCE_DIR "/bench/python/send_frame.py";
constexpr double kTarget = 500;
constexpr double kLongWait = 120, kQuiet = 1.0;

bool Fail(const char* what)
{
	fprintf(stderr, "bench_pysend: %s\n", what);
	return false;
}

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
	return std::chrono::duration<double, std::milli>(to - from).count();
}

// The moments the Python side printed, as "NAME NANOSECONDS" lines.
std::map<std::string, Clock::time_point> Moments(const std::string& path)
{
	std::map<std::string, Clock::time_point> moments;
	std::ifstream file(path);
	std::string name;
	long long nanoseconds;
	while (file >> name >> nanoseconds)
		moments[name] = Clock::time_point(std::chrono::nanoseconds(nanoseconds));
	return moments;
}

bool Run(long rows)
{
	PrivateUserFolders userFolders;
	PrivateDisplay display;
	if (!display.IsRunning())
		return Fail("Xvfb did not start");
	TempFolder home;
	ScopedVariable homeVariable{"HOME", home.Path()};
	TempFolder files;
	ScreenWatch screen;
	if (!screen.IsOpen())
		return Fail("the X server cannot be watched");
	ChildPrograms programs;
	programs.Start({kFitchart});
	// fitchart's empty window, drawn, before anything is sent: the set shows
	// in it, under the set's name.
	ScreenWatch::Window window = 0;
	Clock::time_point mapped;
	std::vector<std::string> shown;
	std::vector<Clock::time_point> drawn;
	if (!screen.WaitForMapped("Regression", kLongWait, &window, &mapped) ||
	    !screen.WaitUntilSettled({window}, kQuiet, kLongWait, &shown, &drawn))
		return Fail("fitchart did not show its empty window");

	const std::string output = files / "moments.txt";
	pid_t python = Spawn({QV_PYTHON, kScript, std::to_string(rows)},
	                     {"PYTHONPATH=" QV_BINARY_DIR "/python"}, "", output);
	programs.Adopt(python);
	const std::string id = std::to_string(window);
	if (!WaitUntil(
	        [&] {
		        return Capture({"xdotool", "getwindowname", id}) == "Bench\n";
	        },
	        kLongWait))
		return Fail("fitchart did not show the set");
	const Clock::time_point titled = Clock::now();
	if (!screen.WaitUntilSettled({window}, kQuiet, kLongWait, &shown, &drawn))
		return Fail("fitchart's window did not settle");
	if (ExitCode(python, kLongWait) != 0)
		return Fail("the Python side failed");
	programs.Forget(python);

	std::map<std::string, Clock::time_point> moments = Moments(output);
	if (moments.count("start") == 0 || moments.count("returned") == 0)
		return Fail("the Python side did not say when it sent");
	const Clock::time_point start = moments["start"];
	bench::Step("send called to returned (frame to sets, flattened, handed over)", rows,
	            Milliseconds(start, moments["returned"]));
	bench::Step("send called to the window titled with the set (polled)", rows,
	            Milliseconds(start, titled));
	const double whole = Milliseconds(start, drawn[0]);
	bench::Step("send called to fitchart's window drawn", rows, whole);
	bench::Target("send called to fitchart's window drawn", rows, kTarget);
	printf("send called to the set shown %.0f ms, target under %.0f ms: %s\n", whole, kTarget,
	       whole < kTarget ? "met" : "missed");
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
	return Run(rows > 0 ? rows : 1000000) ? 0 : 1;
}
