// What many sets cost fitchart's window: range 0 small sets (three points
// each) handed to the program's own window one after the other, as a 'QVda'
// of that many sets or a document does, on Qt's offscreen platform. The time
// is that of adding the sets and their boxes; the window is built and closed
// outside it.
#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"

#include <benchmark/benchmark.h>

#include "bench/PlotBench.h"
#include "fitchart/QVRegrWindow.h"
#include "fitchart/model/QVRegrSets.h"
#include "platform/support/TypeConstants.h"

namespace {

QVData* SmallSet(long index)
{
	auto* data = new QVData;
	data->SetSetName(("Set " + std::to_string(index)).c_str());
	for (const char* name : {"Dose", "Response"}) {
		auto* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(name);
		data->AddField(type);
	}
	for (int i = 0; i < 3; i++) {
		auto* record = new QVDataRec(short(2));
		record->SetFieldValue(0, float(i));
		record->SetFieldValue(1, float(2 * i + index % 5));
		data->AddRecord(record);
	}
	data->SetXYZFields(0, 1, -1);
	return data;
}

void BM_SetsAdded(benchmark::State& state)
{
	const long count = long(state.range(0));
	for (auto _ : state) {
		state.PauseTiming();
		auto* plotter = new bench::PlotWindowBench<QVRegrWindow, QVRegrSets>;
		std::vector<QVData*> sets;
		for (long i = 0; i < count; i++)
			sets.push_back(SmallSet(i));
		state.ResumeTiming();
		for (QVData* data : sets)
			plotter->window->AddDisplay(plotter->sets.AddSet(data));
		state.PauseTiming();
		delete plotter;
		state.ResumeTiming();
	}
	state.counters["per set"] = benchmark::Counter(
	    double(count) * double(state.iterations()),
	    benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
	state.SetLabel("adding n sets costs about n");
}
BENCHMARK(BM_SetsAdded)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	return RunPlotBenchmarks(argc, argv);
}
