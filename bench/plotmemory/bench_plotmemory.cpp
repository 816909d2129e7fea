// What each plotter keeps per record: the real freqchart and fitchart, each
// started afresh under an X server of the benchmark's own, are sent sets of
// one normally distributed float field through the roster, as another program
// of the family sends them. Once the window shows the set and the program has
// gone quiet, its resident size (VmRSS) less the resident size it had with no
// set, divided by the record count, is what a record costs; VmHWM gives the
// peak, reached while the message's bytes were still held beside the set
// being built from them.
//
//   bench_plotmemory [COUNT…]   (default 1000000 10000000)
//
// One message crosses the wire only up to 1 GiB, so a larger count goes as
// several sets of at most kRecordsPerSet records, one message each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/datamodel/BenchSet.h"
#include "datamodel/DataModel.h"
#include "platform/app/BMessenger.h"
#include "platform/app/BRoster.h"
#include "platform/support/BMessage.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/Waiting.h"

namespace {

constexpr long kRecordsPerSet = 2500000;
constexpr double kTargetBytes = 48;

struct Plotter
{
	const char* name;
	std::string path;
	const char* signature;
	// The window's title before any set came.
	const char* emptyTitle;
};

// Whether a window of exactly this title is shown (mapped) on the display.
bool Shown(const std::string& title)
{
	return !Capture({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).empty();
}

using bench::CpuTicks;
using bench::StatusBytes;

// Quiet: neither processor time nor resident size moved for most of a second.
bool WaitQuiet(pid_t pid, double seconds)
{
	long long ticks = -2;
	size_t resident = 0;
	int still = 0;
	return WaitUntil(
	    [&] {
		    usleep(100000);
		    long long nowTicks = CpuTicks(pid);
		    size_t nowResident = StatusBytes(pid, "VmRSS");
		    still = nowTicks == ticks && nowResident == resident ? still + 1 : 0;
		    ticks = nowTicks;
		    resident = nowResident;
		    return still >= 8;
	    },
	    seconds);
}

BMessage SetMessage(const char* name, long records)
{
	std::unique_ptr<QVData> data(bench::NormalSet(records));
	data->SetSetName(name);
	BMessage archive;
	data->Archive(&archive, true);
	data.reset();
	BMessage message(kMsgDataSets);
	message.AddMessage(kDataSetField, &archive);
	return message;
}

double MiB(size_t bytes)
{
	return double(bytes) / (1024.0 * 1024.0);
}

// One plotter, one record count; false when the program did not show the sets.
bool Measure(const Plotter& plotter, long records)
{
	ChildPrograms programs;
	pid_t pid = programs.Start({plotter.path});
	if (!WaitUntil([&] { return BRoster().TeamFor(plotter.signature) == pid; }, 30) ||
	    !WaitUntil([&] { return Shown(plotter.emptyTitle); }, 30) || !WaitQuiet(pid, 60)) {
		fprintf(stderr, "%s did not start\n", plotter.name);
		return false;
	}
	size_t baseResident = StatusBytes(pid, "VmRSS");

	BMessenger messenger(plotter.signature, pid);
	long sets = (records + kRecordsPerSet - 1) / kRecordsPerSet;
	std::string lastName;
	for (long part = 0; part < sets; part++) {
		long count = std::min(kRecordsPerSet, records - part * kRecordsPerSet);
		lastName = "Part" + std::to_string(part + 1);
		BMessage message = SetMessage(lastName.c_str(), count);
		status_t sent = messenger.SendMessage(&message);
		if (sent != B_OK) {
			fprintf(stderr, "%s did not take set %ld: %s\n", plotter.name, part + 1,
			        strerror_status(sent));
			return false;
		}
	}
	// freqchart's title names its first set, fitchart's the sets of the last
	// message; either way no build is in progress once it has it.
	bool isFreqchart = strcmp(plotter.signature, kFreqchartSignature) == 0;
	std::string title = isFreqchart ? std::string("Part1:Speed/") : lastName;
	if (!WaitUntil([&] { return Shown(title); }, 600) || !WaitQuiet(pid, 600)) {
		fprintf(stderr, "%s did not show the sets\n", plotter.name);
		return false;
	}
	size_t resident = StatusBytes(pid, "VmRSS");
	size_t peak = StatusBytes(pid, "VmHWM");
	double perRecord = (double(resident) - double(baseResident)) / double(records);
	double peakPerRecord = (double(peak) - double(baseResident)) / double(records);
	printf("%-9s %10ld %4ld %9.1f %9.1f %9.1f %9.1f %11.1f   %s\n", plotter.name, records, sets,
	       MiB(baseResident), MiB(resident), MiB(peak), perRecord, peakPerRecord,
	       perRecord <= kTargetBytes ? "met" : "MISSED");
	fflush(stdout);
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	const std::vector<long> counts = bench::RecordCounts(argc, argv);

	RegisterDataModelClasses();
	PrivateUserFolders folders;
	PrivateDisplay display;
	if (!display.IsRunning()) {
		fprintf(stderr, "no X server (Xvfb) could be started\n");
		return 1;
	}
	const Plotter plotters[] = {
	    {"freqchart", QV_BINARY_DIR "/freqchart/freqchart", kFreqchartSignature, "Distribution"},
	    {"fitchart", QV_BINARY_DIR "/fitchart/fitchart", kFitchartSignature, "Regression"},
	};
	printf("Resident memory per record once the sets are shown (target %.0f bytes a record);\n"
	       "peak = VmHWM, while the message was held beside the set built from it.\n\n",
	       kTargetBytes);
	printf("%-9s %10s %4s %9s %9s %9s %9s %11s   %s\n", "program", "records", "sets", "empty MiB",
	       "shown MiB", "peak MiB", "B/record", "peak B/rec", "target");
	bool all = true;
	for (const Plotter& plotter : plotters)
		for (long records : counts)
			all = Measure(plotter, records) && all;
	return all ? 0 : 1;
}
