// A version-2 data file opened in each plotter, as a user opens one: the real
// freqchart and fitchart, under an X server of the benchmark's own, started
// with the file on the command line ("freqchart F.qvd2"). Timed from the
// program's start until its window is titled with the set (its sets added and
// recalculated, the plot drawn next), on every core and on two (`taskset -c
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

#include "platform/support/SupportDefs.h"
#include "platform/support/TypeConstants.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kRecordSize = 4 + 48 + 16;

template <typename T> void Put(std::vector<char>* bytes, size_t at, T value)
{
	memcpy(bytes->data() + at, &value, sizeof(value));
}

// The file of `records` records, one float field named "Speed" in the set
// "Bench", written a million records at a time.
bool WriteDataFile(const std::string& path, long records)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		return false;
	const size_t head = 88 + 4 + 46 + 48;
	std::vector<char> bytes(head, 0);
	memcpy(bytes.data(), "2vFD", 4);
	Put<int16>(&bytes, 8, 1);
	Put<int64>(&bytes, 16, int64(head + kRecordSize * size_t(records)));
	for (int i = 0; i < 8; i++)
		Put<int64>(&bytes, 24 + 8 * size_t(i), i == 0 ? 88 : -1);
	Put<uint32>(&bytes, 88, 'QVda');
	Put<int64>(&bytes, 92, 1);
	memcpy(bytes.data() + 100, "Bench", 5);
	Put<int16>(&bytes, 132, 0);
	Put<int16>(&bytes, 134, -1);
	Put<int16>(&bytes, 136, -1);
	Put<uint32>(&bytes, 138, 'QVTy');
	memcpy(bytes.data() + 142, "Speed", 5);
	Put<uint32>(&bytes, 158, B_FLOAT_TYPE);
	Put<int16>(&bytes, 170, 3);
	Put<int32>(&bytes, 174, 4);
	bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();

	std::mt19937 random{uint32(records)};
	std::normal_distribution<float> speeds(50, 10);
	constexpr long kChunk = 1000000;
	bytes.assign(kRecordSize * size_t(kChunk), 0);
	for (long first = 0; written && first < records; first += kChunk) {
		const long count = std::min(kChunk, records - first);
		for (long i = 0; i < count; i++) {
			const size_t at = kRecordSize * size_t(i);
			Put<uint32>(&bytes, at, 'QVDr');
			Put<int64>(&bytes, at + 4, 1000 + first + i);
			Put<uint32>(&bytes, at + 12, 0x000000ff);
			Put<int16>(&bytes, at + 36, 1);
			Put<uint8>(&bytes, at + 44, 1);
			Put<float>(&bytes, at + 52, speeds(random));
			Put<uint8>(&bytes, at + 60, 1);
			Put<uint8>(&bytes, at + 61, 1);
		}
		const size_t size = kRecordSize * size_t(count);
		written = fwrite(bytes.data(), 1, size, file) == size;
	}
	return fclose(file) == 0 && written;
}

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

size_t StatusBytes(pid_t pid, const char* key)
{
	std::ifstream status("/proc/" + std::to_string(pid) + "/status");
	std::string line;
	std::string prefix = std::string(key) + ":";
	while (std::getline(status, line)) {
		if (line.compare(0, prefix.size(), prefix) == 0)
			return size_t(std::stoull(line.substr(prefix.size()))) * 1024;
	}
	return 0;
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

// Seconds from the start to the set shown, and bytes a record beyond
// `empty`; false when it was not shown.
bool Open(const SPlotter& plotter, const std::string& file, long records, bool two, size_t empty,
          double* seconds, double* perRecord)
{
	ChildPrograms programs;
	Clock::time_point start = Clock::now();
	pid_t pid = programs.Start(OnCores(two, {plotter.path, file}));
	if (!WaitUntil([&] { return Shown(plotter.shownTitle); }, 600))
		return false;
	*seconds = Since(start);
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
	       "start to the set shown on 15 cores and on 2, resident bytes a record once\n"
	       "quiet (beyond the program with no file), and the export to PNG.\n\n");
	printf("%-9s %11s %9s %9s %7s %9s %9s %9s\n", "program", "records", "open 15", "open 2",
	       "B/rec", "export15", "export 2", "peak MiB");
	bool all = true;
	for (long records : counts) {
		const std::string file = files / ("bench-" + std::to_string(records) + ".qvd2");
		if (!WriteDataFile(file, records)) {
			fprintf(stderr, "%s could not be written\n", file.c_str());
			return 1;
		}
		for (const SPlotter& plotter : plotters) {
			const size_t empty = EmptyResident(plotter);
			double open15 = 0, open2 = 0, perRecord = 0, unused = 0;
			double export15 = 0, export2 = 0, peak = 0, peak2 = 0;
			const std::string png = files / "export.png";
			bool done = Open(plotter, file, records, false, empty, &open15, &perRecord) &&
			            Open(plotter, file, records, true, empty, &open2, &unused) &&
			            Export(plotter, file, png, false, &export15, &peak) &&
			            Export(plotter, file, png, true, &export2, &peak2);
			if (!done) {
				fprintf(stderr, "%s did not open or export %s\n", plotter.name, file.c_str());
				all = false;
				continue;
			}
			printf("%-9s %11ld %8.2fs %8.2fs %7.1f %8.2fs %8.2fs %9.0f\n", plotter.name, records,
			       open15, open2, perRecord, export15, export2, peak);
			fflush(stdout);
		}
		unlink(file.c_str());
	}
	return all ? 0 : 1;
}
