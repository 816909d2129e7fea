// fitchart on a million points, on Qt's offscreen platform: the plot drawn
// with the set's regression line; a marks message of 100,000 keys applied,
// the regression recalculated and the window redrawn. The window is the
// program's own, over sets of the benchmark's.
#include <cstdlib>
#include <memory>
#include <random>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "QVData.h"
#include "QVDataRec.h"
#include "QVDataType.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "PlotBench.h"
#include "QVRegrSets.h"
#include "QVRegrWindow.h"
#include "QVZoziRaze.h"
#include "SuiteProtocol.h"
#include "TypeConstants.h"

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
struct Plotter
{
	Plotter() : window(new QVRegrWindow(BRect(0, 0, 799, 599), &sets)), data(LineSet(kPoints))
	{
		window->AddDisplay(sets.AddSet(data));
		window->Lock();
		window->Plot()->Rescale();
		window->Unlock();
	}
	~Plotter()
	{
		window->Lock();
		window->Quit();
	}
	void Draw()
	{
		window->Plot()->Invalidate();
		window->Plot()->Widget()->render(&image);
		benchmark::DoNotOptimize(image.constBits());
	}
	QVRegrSets sets;
	QVRegrWindow* window;
	QVData* data;
	QImage image{800, 600, QImage::Format_ARGB32_Premultiplied};
};

void BM_PointsAndLineDrawn(benchmark::State& state)
{
	Plotter plotter;
	plotter.Draw();
	for (auto _ : state)
		plotter.Draw();
}
BENCHMARK(BM_PointsAndLineDrawn)->Unit(benchmark::kMillisecond);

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
		plotter.sets.MarkData(&marks);
		plotter.window->ReDraw();
		plotter.Draw();
	}
}
BENCHMARK(BM_MarksRecalculatedAndRedrawn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	return RunPlotBenchmarks(argc, argv);
}
