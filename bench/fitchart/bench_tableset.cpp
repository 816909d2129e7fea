// fitchart on a set that lives in a table of a billion rows (a view over the
// server's numbers, so that nothing is stored), on Qt's offscreen platform
// and a column-store server of the benchmark's own: the first drawing (the
// rows counted, the sums over the table beside a sample of a million rows,
// the plot and its box drawn), then a rectangle suppressed (the sums again
// without its rows, redrawn) and given back. Range 0 is the table's rows.
#include <memory>
#include <string>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "datamodel/QVData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "bench/PlotBench.h"
#include "fitchart/QVRegrWindow.h"
#include "fitchart/QVRegression.h"
#include "fitchart/QVZoziRaze.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/MarkedRange.h"
#include "tests/common/ClickHouseServer.h"
#include "tests/common/TempFolder.h"

namespace {

struct SServer
{
	SServer() : server(folder.Path())
	{
		std::string whyNot;
		started = server.Start(&whyNot);
		if (!started)
			fprintf(stderr, "the server does not start: %s\n", whyNot.c_str());
	}
	TempFolder folder;
	ClickHouseServer server;
	bool started = false;
};

SServer& Server()
{
	static SServer sServer;
	return sServer;
}

// X a sawtooth over 0 … 100, Y about 2 X + 5 with a spread of 5. The numbers
// come in 16 runs, one stream each: the server's numbers() is read by one
// thread, where a stored table is read by all.
std::string MakeView(int64 rows)
{
	std::string name = "big_" + std::to_string(rows);
	const int64 run = rows / 16;
	std::string numbers;
	for (int64 k = 0; k < 16; k++)
		numbers += (k > 0 ? " UNION ALL " : "") + std::string("SELECT number + ") +
		           std::to_string(k * run) + " AS number FROM numbers(" + std::to_string(run) + ")";
	std::string whyNot;
	Server().server.Execute("CREATE VIEW IF NOT EXISTS " + name +
	                            " AS SELECT number AS id, (number % 100003) / 1000 AS x, "
	                            "2 * ((number % 100003) / 1000) + 5 + "
	                            "((number * 7919) % 1009) / 100 - 5 AS y FROM (" +
	                            numbers + ")",
	                        &whyNot);
	if (!whyNot.empty())
		fprintf(stderr, "the view is not made: %s\n", whyNot.c_str());
	return name;
}

// The program's application and its window, shown (offscreen), as a table
// set reaches them from another program.
struct Plotter
{
	Plotter() : app(new QVRegression), window(app->Window()) {}
	~Plotter()
	{
		window->Lock();
		window->Quit();
		QCoreApplication::processEvents();
		delete app;
	}
	Plotter(const Plotter&) = delete;
	Plotter& operator=(const Plotter&) = delete;

	void Send(const STableSet& set)
	{
		BMessage archive;
		ArchiveTableSet(set, &archive);
		BMessage message(kMsgDataSets);
		message.AddMessage(kTableSetField, &archive);
		app->MessageReceived(&message);
	}
	QVRegrData* Set() { return app->DisplayData(0); }
	// Until the window has the figures it asked for, and the plot drawn.
	void Settle()
	{
		while (window->Asking())
			QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
		QCoreApplication::processEvents();
		window->Plot()->Invalidate();
		window->Plot()->Widget()->render(&image);
		benchmark::DoNotOptimize(image.constBits());
	}

	QVRegression* app;
	QVRegrWindow* window;
	QImage image{800, 600, QImage::Format_ARGB32_Premultiplied};
};

STableSet TableSet(const std::string& view)
{
	return {.url = Server().server.Url(),
	        .user = "",
	        .passwordFile = "",
	        .table = view,
	        .name = view,
	        .x = "x",
	        .y = "y",
	        .key = "id"};
}

double Seconds(const QElapsedTimer& timer)
{
	return double(timer.nsecsElapsed()) / 1e9;
}

void BM_TableSetFirstDrawing(benchmark::State& state)
{
	if (!Server().started) {
		state.SkipWithError("no server");
		return;
	}
	const std::string view = MakeView(state.range(0));
	int64 drawn = 0;
	for (auto _ : state) {
		Plotter plotter;
		QElapsedTimer timer;
		timer.start();
		plotter.Send(TableSet(view));
		plotter.Settle();
		QVRegrData* set = plotter.Set();
		state.SetIterationTime(Seconds(timer));
		drawn = set->DrawnPoints();
		if (!set->TableNote().starts_with("Computed"))
			state.SkipWithError(set->TableNote().c_str());
	}
	state.counters["drawn"] = double(drawn);
	state.SetLabel("target <= 3 s at 1e9 rows");
}
BENCHMARK(BM_TableSetFirstDrawing)
    ->Arg(100000000)
    ->Arg(1000000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A rectangle suppressed as markdesk's Apply gives it, the figures over the
// table computed again without its rows and redrawn; then Unsuppress.
void BM_SuppressedRangeRedrawn(benchmark::State& state)
{
	if (!Server().started) {
		state.SkipWithError("no server");
		return;
	}
	const std::string view = MakeView(state.range(0));
	Plotter plotter;
	plotter.Send(TableSet(view));
	plotter.Settle();
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataSuppressed);
	marks.AddInt32(kMarkColorField, 0);
	AddMarkedRange({TableSet(view), {"x", 20, 40, 0, 0, "y", 40, 90}}, &marks);
	double back = 0;
	for (auto _ : state) {
		QElapsedTimer timer;
		timer.start();
		plotter.app->MessageReceived(&marks);
		plotter.Settle();
		state.SetIterationTime(Seconds(timer));
		timer.restart();
		plotter.window->ClearStatus(eDataSuppressed);
		plotter.Settle();
		back += Seconds(timer);
	}
	state.counters["unsuppressed_ms"] =
	    benchmark::Counter(1000 * back / double(state.iterations()));
	state.SetLabel("target <= 2 s at 1e9 rows");
}
BENCHMARK(BM_SuppressedRangeRedrawn)
    ->Arg(100000000)
    ->Arg(1000000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each query of a first drawing alone (range 1): 0 the rows counted, 1 the
// sums, 2 the sample of a million rows.
void BM_TableQuery(benchmark::State& state)
{
	if (!Server().started) {
		state.SkipWithError("no server");
		return;
	}
	const STableQuery query = TableQueryOf(TableSet(MakeView(state.range(0))));
	SClickHouseServer server;
	std::string whyNot;
	TableSetServer(TableSet(""), &server, &whyNot);
	ClickHouseClient client(server);
	const int64 rows = state.range(0);
	for (auto _ : state) {
		bool asked = true;
		int64 counted = 0;
		STableSums sums;
		std::vector<STablePoint> sample;
		if (state.range(1) == 0)
			asked = CountTableRows(client, query, &counted, &whyNot);
		else if (state.range(1) == 1)
			asked = ComputeTableSums(client, query, &sums, &whyNot);
		else
			asked =
			    ReadTableSample(client, query, rows, QVRegrWindow::kDrawnPoints, &sample, &whyNot);
		if (!asked)
			state.SkipWithError(whyNot.c_str());
	}
	const char* const kinds[] = {"count", "sums", "sample"};
	state.SetLabel(kinds[state.range(1)]);
}
BENCHMARK(BM_TableQuery)
    ->ArgsProduct({{100000000, 1000000000}, {0, 1, 2}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	return RunPlotBenchmarks(argc, argv);
}
