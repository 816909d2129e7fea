// A DataFrame of a million rows sent from Python to a running fitchart until
// it is shown, with the real programs under an X server of the benchmark's own
// and fresh per-user folders. The Python process builds the frame first (not
// timed) and notes the monotonic clock as it calls quorvel.send and as the
// call returns; the benchmark watches the screen: fitchart's empty window
// titled with the set's name, and drawn when it shows what it goes on showing
// (read back until it has not changed for a second), at the moment it first
// showed it.
//
//   bench_pysend [ROWS] [frame | qvimport | qvsend-data | qvsend-document]
//
// The other ways in are timed from the command's start the same way: the
// same table as a CSV file through `qvimport --send fitchart`, and made into
// a version-2 data file or a plot document first (not timed) that `qvsend`
// hands over.
//
// Prints one "step" line per step (BenchUtil.h) and the target: send called
// to the window drawn under 0.5 s for the frame, the command started to the
// window drawn under 0.3 s for the others.
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/loop/ScreenWatch.h"
#include "tests/common/PlotterDriving.h"
#include "tests/common/Programs.h"

namespace {

using Clock = ScreenWatch::Clock;

const std::string kFitchart = QV_BINARY_DIR "/fitchart/fitchart";
const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";
const std::string kQvsend = QV_BINARY_DIR "/tools/qvsend/qvsend";
const std::string kScript = QV_SOURCE_DIR "/bench/python/send_frame.py";
constexpr double kFrameTarget = 500, kCommandTarget = 300;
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

// The table of the frame send_frame.py builds, as text: Dose uniform over
// 0 … 100 and Response Dose plus noise.
bool WriteTable(const std::string& path, long rows)
{
	FILE* file = fopen(path.c_str(), "w");
	if (file == nullptr)
		return false;
	std::mt19937_64 random(7);
	std::uniform_real_distribution<double> dose(0, 100);
	std::normal_distribution<double> noise(0, 5);
	fprintf(file, "Dose,Response\n");
	for (long row = 0; row < rows; row++) {
		double x = dose(random);
		fprintf(file, "%.6g,%.6g\n", x, x + noise(random));
	}
	return fclose(file) == 0;
}

// The command that sends the set named "Bench" of `rows` records by `way`,
// with what it reads made first.
bool Prepare(const std::string& way, long rows, const TempFolder& files,
             std::vector<std::string>* command)
{
	if (way == "frame")
		return true;
	const std::string table = files / "table.csv";
	if (!WriteTable(table, rows))
		return false;
	const std::vector<std::string> import = {kQvimport,  "--x",    "Dose", "--y",
	                                         "Response", "--name", "Bench"};
	if (way == "qvimport") {
		*command = import;
		command->insert(command->end(), {"--send", "fitchart", table});
		return true;
	}
	const std::string file = files / (way == "qvsend-data" ? "table.qvd2" : "table.qvregr");
	std::vector<std::string> make = import;
	make.insert(make.end(), {"--out", file, table});
	if (RunProgram(make) != 0)
		return false;
	*command = {kQvsend, "Plot.2D", file};
	return true;
}

bool Run(long rows, const std::string& way)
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
	std::vector<std::string> command;
	if (!Prepare(way, rows, files, &command))
		return Fail("the table could not be made");
	const Clock::time_point started = Clock::now();
	pid_t sender = way == "frame" ? Spawn({QV_PYTHON, kScript, std::to_string(rows)},
	                                      {"PYTHONPATH=" QV_BINARY_DIR "/python"}, "", output)
	                              : Spawn(command, {}, "", output);
	programs.Adopt(sender);
	// The sender's end, as it comes, beside the screen's watch.
	int exitCode = -1;
	Clock::time_point ended;
	std::thread waiter([&] {
		exitCode = ExitCode(sender, kLongWait);
		ended = Clock::now();
	});
	const std::string id = std::to_string(window);
	bool titledInTime = WaitUntil(
	    [&] {
		    return Capture({"xdotool", "getwindowname", id}) == "Bench\n";
	    },
	    kLongWait);
	const Clock::time_point titled = Clock::now();
	bool settled =
	    titledInTime && screen.WaitUntilSettled({window}, kQuiet, kLongWait, &shown, &drawn);
	waiter.join();
	programs.Forget(sender);
	if (!titledInTime)
		return Fail("fitchart did not show the set");
	if (!settled)
		return Fail("fitchart's window did not settle");
	if (exitCode != 0)
		return Fail("the sender failed");

	Clock::time_point start = started, returned = ended;
	if (way == "frame") {
		std::map<std::string, Clock::time_point> moments = Moments(output);
		if (moments.count("start") == 0 || moments.count("returned") == 0)
			return Fail("the Python side did not say when it sent");
		start = moments["start"];
		returned = moments["returned"];
	}
	const std::string from = way == "frame" ? "send called" : way + " started";
	if (way == "frame")
		bench::Step("Python started to fitchart's window drawn (the frame built between)", rows,
		            Milliseconds(started, drawn[0]));
	bench::Step((way == "frame" ? from + " to returned (frame to sets, flattened, handed over)"
	                            : from + " to ended")
	                .c_str(),
	            rows, Milliseconds(start, returned));
	bench::Step((from + " to the window titled with the set (polled)").c_str(), rows,
	            Milliseconds(start, titled));
	const double whole = Milliseconds(start, drawn[0]);
	const double target = way == "frame" ? kFrameTarget : kCommandTarget;
	bench::Step((from + " to fitchart's window drawn").c_str(), rows, whole);
	bench::Target((from + " to fitchart's window drawn").c_str(), rows, target);
	printf("%s to the set shown %.0f ms, target under %.0f ms: %s\n", from.c_str(), whole, target,
	       whole < target ? "met" : "missed");
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
	std::string way = argc > 2 ? argv[2] : "frame";
	if (way != "frame" && way != "qvimport" && way != "qvsend-data" && way != "qvsend-document") {
		fprintf(stderr,
		        "bench_pysend: %s is no way in (frame, qvimport, qvsend-data, "
		        "qvsend-document)\n",
		        way.c_str());
		return 2;
	}
	return Run(rows > 0 ? rows : 1000000, way) ? 0 : 1;
}
