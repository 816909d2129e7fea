// upgrader's conversion of a large old data file, and markdesk opening a large
// selection. Prints the time of each.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "datamodel/DataModel.h"
#include "markdesk/QVDataList.h"
#include "markdesk/QVMarkWindow.h"
#include "platform/support/BMessage.h"
#include "services/AppServices.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/upgrader/OldMessageFile.h"
#include "upgrader/QVDataConversion.h"
#include "upgrader/QVOldData.h"
#include "upgrader/UpgradeFiles.h"

namespace {

// Runs both cases under Google Benchmark with fixed iteration counts, making the shared input
// before the loop and pausing the clock for work that belongs to neither measurement. The
// conversion reads the sets from a fresh copy of one generated file and writes the result through
// the same entry_ref. The selection case builds one message and opens a new window from it on each
// pass.
void BM_ConvertOldFile(benchmark::State& state)
{
	char pattern[] = "/tmp/qv-bench-XXXXXX";
	std::string dir = mkdtemp(pattern);
	std::string source = dir + "/source.qvdata";
	WriteOldMessageFile(source, 1, int(state.range(0)));
	entry_ref ref(dir.c_str(), "big.qvdata");
	for (auto _ : state) {
		state.PauseTiming();
		// The conversion is given the path it read from, so each pass restores the old file there
		// and removes any ".old" beside it, to start from the same state.
		std::string command =
		    "cp " + source + " " + ref.Path() + " && rm -f " + ref.Path() + ".old";
		if (system(command.c_str()) != 0)
			state.SkipWithError("copy failed");
		state.ResumeTiming();
		std::vector<std::unique_ptr<QVOldData>> sets;
		std::string why;
		ReadOldSets(&ref, &sets, &why);
		WriteVersion2File(&ref, sets, &QVDataConversion::ConvertSet);
	}
	state.counters["records"] = double(state.range(0));
	std::string command = "rm -rf " + dir;
	if (system(command.c_str()) != 0)
		perror("rm");
}
BENCHMARK(BM_ConvertOldFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenSelection(benchmark::State& state)
{
	BMessage selection(kMsgMarks);
	for (int i = 0; i < state.range(0); i++) {
		BMessage item;
		item.AddString("class", "QVDataItem");
		item.AddInt64("qvkey", i);
		item.AddString("qvname", ("Record " + std::to_string(i)).c_str());
		item.AddString("qvitemx", "12.5");
		item.AddString("qvitemy", "3.25");
		selection.AddMessage(kDataItemField, &item);
	}
	for (auto _ : state) {
		auto* window = new QVMarkWindow(&selection, BRect(100, 100, 150, 150), "Selected Data",
		                                B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		                                B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
		// Updating and handling the pending events stay inside the timed part, so the figure
		// covers more than the constructor.
		window->UpdateIfNeeded();
		QCoreApplication::processEvents();
		state.PauseTiming();
		// Quit needs the window locked and disposes of it, hence no delete; the events left over
		// are handled before the clock resumes.
		window->Lock();
		window->Quit();
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_OpenSelection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
	// Must come before QApplication, which picks its platform when constructed; the 0 keeps a
	// value already set in the environment.
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	QApplication application(argc, argv);
	RegisterDataModelClasses();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	return 0;
}
