// freqchart on a million values, on Qt's offscreen platform: a 'QVda' of one
// set received, recalculated, grouped and drawn for the first time; a redraw
// of each plot type, and of the curves over ten million values; a marks
// message of 100,000 keys applied, recalculated and redrawn. The window is
// the program's own, over sets of the benchmark's.
#include <cstdlib>
#include <memory>
#include <string>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "bench/datamodel/BenchSet.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/PlotBench.h"
#include "bench/freqchart/FreqchartPlotter.h"
#include "platform/support/TypeConstants.h"
#include "plotwindow/PlotDataSets.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

constexpr long kValues = 1000000;

const BMessage& Received()
{
	static BMessage message = [] {
		BMessage sets(kMsgDataSets);
		std::unique_ptr<QVData> data(bench::NormalSet(kValues));
		BMessage archive;
		data->Archive(&archive, true);
		sets.AddMessage(kDataSetField, &archive);
		return sets;
	}();
	return message;
}

// What the application and the window do with a 'QVda': rebuild the set from
// its archive, add it, recalculate, group, draw.
void BM_ReceivedToFirstDrawn(benchmark::State& state)
{
	const BMessage& message = Received();
	for (auto _ : state) {
		state.PauseTiming();
		auto plotter = std::make_unique<bench::Plotter>();
		state.ResumeTiming();
		for (std::unique_ptr<QVData>& data : DataSetsOf(message, kSkipUnknown))
			plotter->window->AddDisplay(plotter->sets.AddSet(data.release()));
		plotter->window->Recalculate();
		plotter->window->RecalcGroups();
		plotter->Draw();
		state.PauseTiming();
		plotter.reset();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_ReceivedToFirstDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

// The part of receiving that is the data model's: the set rebuilt from its
// archive.
void BM_SetRebuiltFromItsArchive(benchmark::State& state)
{
	BMessage archive;
	Received().FindMessage(kDataSetField, 0, &archive);
	for (auto _ : state) {
		std::unique_ptr<BArchivable> object(instantiate_object(&archive));
		benchmark::DoNotOptimize(object.get());
		state.PauseTiming();
		object.reset();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_SetRebuiltFromItsArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

// A redraw over range 0 values of one plot type (range 1), with the target
// beside the percentile and probit plots' figures; the time is the clock's,
// the CPU time every thread's. The plotter is kept from
// one benchmark to the next of its size: ten million records take seconds to
// build.
std::unique_ptr<bench::Plotter> sShared;

void BM_Redraw(benchmark::State& state)
{
	std::unique_ptr<bench::Plotter>& plotter = sShared;
	static long size = 0;
	const long count = long(state.range(0));
	if (size != count) {
		plotter.reset();
		plotter = std::make_unique<bench::Plotter>();
		plotter->window->AddDisplay(plotter->sets.AddSet(bench::NormalSet(count)));
		size = count;
	}
	plotter->sets.SetDistType(EDistType(state.range(1)));
	plotter->window->Recalculate();
	plotter->window->RecalcGroups();
	plotter->Draw();
	for (auto _ : state)
		plotter->Draw();
	std::string label = kDistTypes[state.range(1)].plotName;
	if (state.range(1) != eDistHistogram)
		label += count >= 10 * kValues ? ", target < 300 ms" : ", target < 30 ms";
	state.SetLabel(label);
}
BENCHMARK(BM_Redraw)
    ->ArgsProduct({{kValues}, {eDistHistogram, eDistPercentile, eDistProbit}})
    ->Args({10 * kValues, eDistPercentile})
    ->Args({10 * kValues, eDistProbit})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_MarksRecalculatedAndRedrawn(benchmark::State& state)
{
	bench::Plotter plotter;
	QVData* data = bench::NormalSet(kValues);
	plotter.window->AddDisplay(plotter.sets.AddSet(data));
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataMarked);
	marks.AddInt32(kMarkColorField, 0x0000FF00);
	for (long i = 0; i < kValues; i += kValues / 100000)
		marks.AddInt64(kRecordKeysField, data->DataRecord(i)->Key());
	for (auto _ : state) {
		data->MarkData(&marks);
		plotter.window->Recalculate();
		plotter.window->RecalcGroups();
		plotter.Draw();
	}
}
BENCHMARK(BM_MarksRecalculatedAndRedrawn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	return RunPlotBenchmarks(argc, argv, [] { sShared.reset(); });
}
