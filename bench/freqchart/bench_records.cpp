// Data ▸ Show Records over a million records of two fields, on Qt's offscreen
// platform: the table opened (its rows read), sorted by a field and by the
// status, read again after marks, and its rows in sight drawn. The window is
// freqchart's own over a set of the benchmark's.
#include <memory>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "bench/datamodel/BenchSet.h"

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "bench/PlotBench.h"
#include "bench/freqchart/FreqchartPlotter.h"
#include "plotwindow/PlotRecordsWindow.h"

namespace {

constexpr long kRecords = 1000000;

struct SShared
{
	bench::Plotter plotter;
	PlotRecordsWindow* records = nullptr;
	SShared()
	{
		plotter.window->AddDisplay(plotter.sets.AddSet(bench::NormalSet(kRecords)));
		records = new PlotRecordsWindow(plotter.window);
	}
	~SShared()
	{
		records->Lock();
		records->Quit();
	}
};

std::unique_ptr<SShared> sShared;

SShared& Shared()
{
	if (sShared == nullptr)
		sShared = std::make_unique<SShared>();
	return *sShared;
}

void BM_OpenTheTable(benchmark::State& state)
{
	bench::Plotter& plotter = Shared().plotter;
	for (auto _ : state) {
		auto* records = new PlotRecordsWindow(plotter.window);
		benchmark::DoNotOptimize(records->CountRows());
		state.PauseTiming();
		records->Lock();
		records->Quit();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_OpenTheTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// Column 2 is the set's first field; the status column follows the fields.
void BM_SortByAField(benchmark::State& state)
{
	BTableView* table = Shared().records->Table();
	bool ascending = true;
	for (auto _ : state) {
		table->SortBy(2, ascending);
		ascending = !ascending;
	}
}
BENCHMARK(BM_SortByAField)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortByStatus(benchmark::State& state)
{
	PlotRecordsWindow* records = Shared().records;
	for (auto _ : state)
		records->Table()->SortBy(records->CountColumns() - 2);
}
BENCHMARK(BM_SortByStatus)->Unit(benchmark::kMillisecond)->Iterations(5);

// What marks cost the table: its rows read again and sorted as they were.
void BM_ReadAgainAfterMarks(benchmark::State& state)
{
	PlotRecordsWindow* records = Shared().records;
	records->Table()->SortBy(2);
	for (auto _ : state) {
		BMessage reload(PlotRecordsWindow::kMsgReload);
		records->MessageReceived(&reload);
	}
}
BENCHMARK(BM_ReadAgainAfterMarks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DrawTheRowsInSight(benchmark::State& state)
{
	QWidget* table = Shared().records->Table()->Widget();
	QImage image(table->size(), QImage::Format_ARGB32_Premultiplied);
	for (auto _ : state) {
		table->render(&image);
		benchmark::DoNotOptimize(image.constBits());
	}
}
BENCHMARK(BM_DrawTheRowsInSight)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	return RunPlotBenchmarks(argc, argv, [] { sShared.reset(); });
}
