// A version-2 data file opened in each plotter, as a user opens one: the real
// freqchart and fitchart, under an X server of the benchmark's own, started
// with the file on the command line ("freqchart F.qvd2"). Timed from the
// program's start until its window is titled with the set (its sets added and
// recalculated, the plot drawn next) and until it last used the processor
// before going idle (the plot drawn), on every core and on two (`taskset -c
// 0,1`); then, once the program has gone quiet, its resident size less that
// of the program started with no file, per record; and the export of the
// same file (`--export`), from its start to its end, with its peak resident
// size. One float field a record, normally distributed.
//
//   bench_openfile [COUNT…]   (default 1000000 10000000)
//
// The files are written once per count in a folder of the run's own, which
// goes at the end: ten million records take 680 MB, a hundred million 6.8 GB.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/datamodel/BenchDataFile.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetBytes = 48;

struct SPlotter
{
	const char* name;
	std::string path;
	// The window's title with no set, and with the bench's set.
	const char* emptyTitle;
	const char* shownTitle;
};

bool Shown(const std::string& title)
{
	return !Capture({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).empty();
}

using bench::CpuTicks;
using bench::StatusBytes;

// When the process last used the processor before it went idle for half a
// second: the plot drawn once it is shown.
Clock::time_point LastBusy(pid_t pid)
{
	long long ticks = CpuTicks(pid);
	Clock::time_point busy = Clock::now();
	WaitUntil(
	    [&] {
		    usleep(20000);
		    long long now = CpuTicks(pid);
		    if (now != ticks) {
			    ticks = now;
			    busy = Clock::now();
		    }
		    return Clock::now() - busy > std::chrono::milliseconds(500);
	    },
	    600);
	return busy;
}

// Quiet: the resident size did not move for most of a second.
void WaitQuiet(pid_t pid)
{
	size_t resident = 0;
	int still = 0;
	WaitUntil(
	    [&] {
		    usleep(100000);
		    size_t now = StatusBytes(pid, "VmRSS");
		    still = now == resident ? still + 1 : 0;
		    resident = now;
		    return still >= 8;
	    },
	    120);
}

double Since(Clock::time_point start)
{
	return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> OnCores(bool two, std::vector<std::string> arguments)
{
	if (two)
		arguments.insert(arguments.begin(), {"taskset", "-c", "0,1"});
	return arguments;
}

// The plotter started with no file: its resident size once quiet.
size_t EmptyResident(const SPlotter& plotter)
{
	ChildPrograms programs;
	pid_t pid = programs.Start({plotter.path});
	if (!WaitUntil([&] { return Shown(plotter.emptyTitle); }, 60))
		return 0;
	WaitQuiet(pid);
	return StatusBytes(pid, "VmRSS");
}

// Seconds from the start to the set shown and to the plot drawn, and bytes
// a record beyond `empty`; false when it was not shown.
bool Open(const SPlotter& plotter, const std::string& file, long records, bool two, size_t empty,
          double* seconds, double* drawn, double* perRecord)
{
	ChildPrograms programs;
	Clock::time_point start = Clock::now();
	pid_t pid = programs.Start(OnCores(two, {plotter.path, file}));
	if (!WaitUntil([&] { return Shown(plotter.shownTitle); }, 600))
		return false;
	*seconds = Since(start);
	*drawn = std::chrono::duration<double>(LastBusy(pid) - start).count();
	WaitQuiet(pid);
	*perRecord = (double(StatusBytes(pid, "VmRSS")) - double(empty)) / double(records);
	return true;
}

// Seconds from the start to the end of the export, and its peak resident
// size in MiB; false when it failed.
bool Export(const SPlotter& plotter, const std::string& file, const std::string& png, bool two,
            double* seconds, double* peakMiB)
{
	Clock::time_point start = Clock::now();
	pid_t pid = Spawn(OnCores(two, {plotter.path, "--export", png, file}));
	int status = 0;
	struct rusage usage = {};
	if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return false;
	*seconds = Since(start);
	*peakMiB = double(usage.ru_maxrss) / 1024.0;
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	std::vector<long> counts;
	for (int i = 1; i < argc; i++)
		counts.push_back(strtol(argv[i], nullptr, 10));
	if (counts.empty())
		counts = {1000000, 10000000};
	PrivateUserFolders folders;
	PrivateDisplay display;
	if (!display.IsRunning()) {
		fprintf(stderr, "no X server (Xvfb) could be started\n");
		return 1;
	}
	TempFolder files;
	const SPlotter plotters[] = {
	    {"freqchart", QV_BINARY_DIR "/freqchart/freqchart", "Distribution", "Bench:Speed/"},
	    {"fitchart", QV_BINARY_DIR "/fitchart/fitchart", "Regression", "Bench"},
	};
	printf("A version-2 data file of one float a record opened from the command line:\n"
	       "start to the set shown on all cores and on 2, resident bytes a record once\n"
	       "quiet (beyond the program with no file; target %.0f), and the export to PNG.\n\n",
	       kTargetBytes);
	printf("%-9s %11s %15s %15s %7s %10s %9s %9s\n", "program", "records", "shown/drawn all",
	       "shown/drawn 2", "B/rec", "export all", "export 2", "peak MiB");
	bool all = true;
	for (long records : counts) {
		const std::string file = files / ("bench-" + std::to_string(records) + ".qvd2");
		if (!bench::WriteDataFile(file, records)) {
			fprintf(stderr, "%s could not be written\n", file.c_str());
			return 1;
		}
		for (const SPlotter& plotter : plotters) {
			const size_t empty = EmptyResident(plotter);
			double open15 = 0, open2 = 0, drawn15 = 0, drawn2 = 0, perRecord = 0, unused = 0;
			double export15 = 0, export2 = 0, peak = 0, peak2 = 0;
			const std::string png = files / "export.png";
			bool done = Open(plotter, file, records, false, empty, &open15, &drawn15, &perRecord) &&
			            Open(plotter, file, records, true, empty, &open2, &drawn2, &unused) &&
			            Export(plotter, file, png, false, &export15, &peak) &&
			            Export(plotter, file, png, true, &export2, &peak2);
			if (!done) {
				fprintf(stderr, "%s did not open or export %s\n", plotter.name, file.c_str());
				all = false;
				continue;
			}
			printf("%-9s %11ld %6.2fs /%6.2fs %6.2fs /%6.2fs %7.1f %9.2fs %8.2fs %9.0f\n",
			       plotter.name, records, open15, drawn15, open2, drawn2, perRecord, export15,
			       export2, peak);
			fflush(stdout);
		}
		unlink(file.c_str());
	}
	return all ? 0 : 1;
}
