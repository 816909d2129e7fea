// The standard graph drawing many points with the outlined-square mark into a
// 1000 × 1000 image, on Qt's offscreen platform.
#include <cstdlib>
#include <random>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "graph/KGStdGraph.h"
#include "platform/interface/InterfaceKit.h"

namespace {

// Holds its own points and plots them all on every Draw, so that one repaint costs the full count.
class PointsGraph : public KGStdGraph
{
public:
	explicit PointsGraph(std::vector<SPlotData> points)
	    : KGStdGraph(BRect(0, 0, 999, 999), "graph", B_FOLLOW_ALL, B_WILL_DRAW),
	      fPoints(std::move(points))
	{
	}
	void Draw(BRect update) override
	{
		KGStdGraph::Draw(update);
		// The base class has drawn by now, so the marks go over what it painted.
		for (SPlotData& point : fPoints)
			PlotPoint(&point);
	}

private:
	std::vector<SPlotData> fPoints;
};

std::vector<SPlotData> RandomPoints(size_t count)
{
	// A fixed seed gives the same points on every run, so that timings can be compared.
	std::mt19937 random(7);
	std::uniform_real_distribution<float> value(0, 100);
	std::vector<SPlotData> points(count);
	for (SPlotData& point : points)
		point = {value(random), value(random)};
	return points;
}

// One full drawing of the graph: layout, axes and every point, into an image.
void BM_DrawPoints(benchmark::State& state)
{
	PointsGraph graph(RandomPoints(size_t(state.range(0))));
	graph.SetPlotMark(eMarkDot);
	QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
	for (auto _ : state) {
		graph.Invalidate();
		graph.Widget()->render(&image);
		benchmark::DoNotOptimize(image.constBits());
	}
	// Items are iterations times points, so the rate reads as points per second; the run with 0
	// points times the graph alone.
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawPoints)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	// Set before QApplication is made, which reads it; the final 0 keeps a platform already chosen
	// in the environment.
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	QApplication application(argc, argv);
	interface_kit_init();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
