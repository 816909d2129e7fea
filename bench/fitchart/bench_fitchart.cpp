// fitchart on a million points, on Qt's offscreen platform: the plot drawn
// with the set's regression line; a redraw in each plot mark over a million
// and ten million points, and with each kind of line; a marks message of
// 100,000 keys applied, the regression recalculated and the window redrawn.
// The window is the program's own, over sets of the benchmark's.
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "bench/PlotBench.h"
#include "fitchart/QVRegrWindow.h"
#include "fitchart/QVZoziRaze.h"
#include "fitchart/model/QVRegrSets.h"
#include "platform/app/LooperLock.h"
#include "platform/support/TypeConstants.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

constexpr long kPoints = 1000000;

// Y = 2 X + 5 with noise, X spread over 0 … 100.
QVData* LineSet(long count)
{
	std::mt19937 random(7);
	std::uniform_real_distribution<float> x(0, 100);
	std::normal_distribution<float> noise(0, 10);
	auto* data = new QVData;
	data->SetSetName("Million");
	for (const char* name : {"Dose", "Response"}) {
		auto* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(name);
		data->AddField(type);
	}
	for (long i = 0; i < count; i++) {
		auto* record = new QVDataRec(short(2));
		float value = x(random);
		record->SetFieldValue(0, value);
		record->SetFieldValue(1, 2 * value + 5 + noise(random));
		data->AddRecord(record);
	}
	data->SetXYZFields(0, 1, -1);
	return data;
}

// The program's window over a set of the benchmark's own, scaled to it.
struct Plotter : bench::PlotWindowBench<QVRegrWindow, QVRegrSets>
{
	explicit Plotter(long count = kPoints) : data(LineSet(count))
	{
		window->AddDisplay(sets.AddSet(data));
		LooperLock lock(window);
		window->Plot()->Rescale();
	}
	QVData* data;
};

void BM_PointsAndLineDrawn(benchmark::State& state)
{
	Plotter plotter;
	plotter.Draw();
	for (auto _ : state)
		plotter.Draw();
}
BENCHMARK(BM_PointsAndLineDrawn)->Unit(benchmark::kMillisecond);

// One plotter at a time, kept from one benchmark to the next of its size: ten
// million records take seconds to build.
std::unique_ptr<Plotter> sShared;

Plotter* SharedPlotter(long count)
{
	std::unique_ptr<Plotter>& plotter = sShared;
	static long size = 0;
	if (size != count) {
		plotter.reset();
		plotter = std::make_unique<Plotter>(count);
		size = count;
		// As a marking leaves a set: one record in a hundred marked in a
		// colour of its own, one suppressed, one deleted.
		for (long i = 0; i < count; i += 100) {
			plotter->data->DataRecord(i)->SetDataStatus(eDataMarked);
			plotter->data->DataRecord(i)->SetMarkColor({0, 160, 0, 255});
			if (i + 1 < count)
				plotter->data->DataRecord(i + 1)->SetDataStatus(eDataSuppressed);
			if (i + 2 < count)
				plotter->data->DataRecord(i + 2)->SetDataStatus(eDataDeleted);
		}
	}
	return plotter.get();
}

const char* const kMarkNames[] = {"none",         "dot",           "plus",
                                  "small circle", "diamond",       "large circle",
                                  "filled dot",   "filled circle", "filled large circle"};

// The target beside each figure: 30 ms a million points, 300 ms ten million.
std::string Target(long count)
{
	return count >= 10 * kPoints ? "target < 300 ms" : "target < 30 ms";
}

// A redraw of the plot over range 0 points in one mark (range 1: the menu's
// order, none first), with the set's regression line. The time is the
// clock's; the CPU time is every thread's.
void BM_RedrawInMark(benchmark::State& state)
{
	const int32 mark = int32(state.range(1)) - 1;
	Plotter* plotter = SharedPlotter(long(state.range(0)));
	QVRegrData* set = plotter->sets.DisplayData(0);
	set->SetPlotMark(EPlotMark(mark));
	set->SetLineType(eRegressionLine);
	plotter->Draw();
	for (auto _ : state)
		plotter->Draw();
	state.SetLabel(std::string(kMarkNames[mark + 1]) + ", " + Target(long(state.range(0))));
}
BENCHMARK(BM_RedrawInMark)
    ->ArgsProduct({{kPoints, 10 * kPoints}, benchmark::CreateDenseRange(0, 8, 1)})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A redraw over range 0 points in dots with each kind of line (range 1):
// none, regression, identity, point to point (a segment from each point to
// the next, across the plot).
void BM_RedrawWithLine(benchmark::State& state)
{
	Plotter* plotter = SharedPlotter(long(state.range(0)));
	QVRegrData* set = plotter->sets.DisplayData(0);
	set->SetPlotMark(eMarkDot);
	set->SetLineType(ERegrLineType(state.range(1)));
	plotter->Draw();
	for (auto _ : state)
		plotter->Draw();
	static const char* const kLines[] = {"no line", "regression", "identity", "point to point"};
	state.SetLabel(std::string(kLines[state.range(1)]) + ", " + Target(long(state.range(0))));
	set->SetLineType(eRegressionLine);
}
BENCHMARK(BM_RedrawWithLine)
    ->ArgsProduct({{kPoints, 10 * kPoints}, {eNoLine, eRegressionLine, eIdentityLine}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawWithLine)
    ->Args({kPoints, ePointToPoint})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// What the application does with a marks message, then the window's redraw.
void BM_MarksRecalculatedAndRedrawn(benchmark::State& state)
{
	Plotter plotter;
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataSuppressed);
	marks.AddInt32(kMarkColorField, 0x0000FF00);
	for (long i = 0; i < kPoints; i += kPoints / 100000)
		marks.AddInt64(kRecordKeysField, plotter.data->DataRecord(i)->Key());
	for (auto _ : state) {
		for (long i = 0; i < plotter.sets.NumSets(); i++)
			plotter.sets.DataSet(i)->MarkData(&marks);
		plotter.sets.Recalculate();
		plotter.window->ReDraw();
		plotter.Draw();
	}
}
BENCHMARK(BM_MarksRecalculatedAndRedrawn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	return RunPlotBenchmarks(argc, argv, [] { sShared.reset(); });
}
