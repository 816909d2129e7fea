// One set's recalculation in freqchart's window, as it runs when a set arrives
// or its marks change: the values gathered from the records, sorted, their
// statistics and the fitted curve (the window's Recalculate), then the
// automatic group width and the groups (RecalcGroups). Each part is also
// timed on its own over the same values. For the record counts given on the
// command line (default 1,000,000 and 10,000,000), the best of a few runs,
// printed as "step" lines (BenchUtil.h) and as a table with the targets.
// Last, fitchart's recalculation of a set of as many records: its regression.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "bench/datamodel/BenchSet.h"

#include <QApplication>

#include "bench/BenchUtil.h"
#include "bench/PlotBench.h"
#include "bench/freqchart/FreqchartPlotter.h"
#include "fitchart/model/QVRegrData.h"
#include "freqchart/model/DistGrouping.h"
#include "freqchart/model/QVDistData.h"
#include "graph/KGGraphAxis.h"
#include "graph/UGraph_Util.h"
#include "stats/KSDistribution.h"
#include "stats/QVDistFit.h"
#include "stats/SortDistData.h"

namespace {

// Runs, of which the best counts: other programs share the machine.
const int kRuns = 5;

double Best(const std::function<void()>& run)
{
	double best = 1e300;
	for (int i = 0; i < kRuns; i++) {
		bench::Stopwatch clock;
		run();
		best = std::min(best, clock.Lap());
	}
	return best;
}

class Sample : public QVDistSample
{
public:
	Sample(const SDistData* values, long count) { SetSample(values, count); }
};

struct SFigure
{
	const char* name;
	double ms;
	// The target a million values, set for a million and more.
	double target;
};

void Report(long records, const std::vector<SFigure>& figures)
{
	for (const SFigure& figure : figures)
		bench::Step(figure.name, records, figure.ms);
	printf("\n%ld values, best of %d runs:\n", records, kRuns);
	for (const SFigure& figure : figures) {
		printf("  %-34s %9.1f ms", figure.name, figure.ms);
		if (figure.target > 0 && records >= 1000000)
			printf("   (target under %.0f ms)", figure.target * double(records) / 1e6);
		printf("\n");
	}
	printf("\n");
	fflush(stdout);
}

void Measure(long records)
{
	bench::Plotter plotter;
	QVData* data = bench::NormalSet(records);
	QVDistData* set = plotter.sets.AddSet(data);
	plotter.window->AddDisplay(set);

	// The first time, as a set that has just arrived: its buffers are new.
	bench::Stopwatch clock;
	plotter.window->Recalculate();
	plotter.window->RecalcGroups();
	double first = clock.Lap();
	double both = Best([&] {
		plotter.window->Recalculate();
		plotter.window->RecalcGroups();
	});
	double recalculate = Best([&] { plotter.window->Recalculate(); });
	// The grouping alone, after a recalculation each time as the window runs it.
	double group = 1e300;
	for (int i = 0; i < kRuns; i++) {
		plotter.window->Recalculate();
		clock.Lap();
		plotter.window->RecalcGroups();
		group = std::min(group, clock.Lap());
	}
	std::vector<SFigure> figures = {{"recalculate and group", both, 30},
	                                {"first recalculate and group", first, 30},
	                                {"recalculate", recalculate, 0},
	                                {"group", group, 0}};

	// The parts on their own, over the same values and into buffers made once.
	auto gathered = std::make_unique<SDistData[]>(size_t(records));
	auto sorted = std::make_unique<SDistData[]>(size_t(records));
	auto scratch = std::make_unique<SDistData[]>(size_t(records));
	std::vector<SDistPiece> pieces;
	figures.push_back(
	    {"  gather", Best([&] { pieces = QVDistData::GatherValues(*data, gathered.get()); }), 0});
	figures.push_back(
	    {"  sort", Best([&] { SortDistPieces(pieces, sorted.get(), scratch.get()); }), 0});
	KSDistribution statistics;
	figures.push_back(
	    {"  statistics", Best([&] { statistics.SetData(sorted.get(), long(records)); }), 0});
	Sample sample(sorted.get(), records);
	figures.push_back({"  fit", Best([&] { QVDistFit fit(&sample); }), 0});
	SDataRange range = PlotRange({sorted[0].value, sorted[size_t(records) - 1].value});
	figures.push_back(
	    {"  automatic width", Best([&] { AutomaticGroupWidth(plotter.sets, range); }), 0});
	float width = UGraph_Util::ConvertUp(AutomaticGroupWidth(plotter.sets, range));
	KGGraphAxis axis;
	UGraph_Util::AutoScale(&axis, range.minimum, range.maximum);
	figures.push_back({"  groups", Best([&] { set->CreateGroups(axis.Min(), width); }), 0});

	// fitchart's recalculation of one set of two fields: the regression of Y on X.
	QVRegrData regression(bench::BuildSet(records));
	figures.push_back({"fitchart: regression", Best([&] { regression.Recalculate(); }), 30});
	Report(records, figures);
}

} // namespace

int main(int argc, char** argv)
{
	const std::vector<long> counts = bench::RecordCounts(argc, argv);
	return InPlotPrograms(argc, argv, [&] {
		for (long records : counts)
			Measure(records);
		return 0;
	});
}
