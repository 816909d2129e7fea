// The main of the plotters' benchmarks: Qt's offscreen platform, the window's
// preferences in a folder of the benchmark's own, the interface kit and the
// data model ready, then every benchmark of the program (or what a program
// of its own runs); `finished` runs while the application still stands
// (windows the benchmarks kept are closed there).
#pragma once

#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "datamodel/DataModel.h"
#include "platform/interface/InterfaceKit.h"
#include "platform/support/BRect.h"

// The plotters' world for `run`, which gives the exit status.
inline int InPlotPrograms(int argc, char** argv, const std::function<int()>& run)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	char settings[] = "/tmp/qv-bench-XXXXXX";
	if (mkdtemp(settings) != nullptr)
		setenv("XDG_CONFIG_HOME", settings, 1);
	QApplication application(argc, argv);
	interface_kit_init();
	RegisterDataModelClasses();
	return run();
}

inline int RunPlotBenchmarks(int argc, char** argv, const std::function<void()>& finished = nullptr)
{
	return InPlotPrograms(argc, argv, [&] {
		benchmark::Initialize(&argc, argv);
		benchmark::RunSpecifiedBenchmarks();
		benchmark::Shutdown();
		if (finished)
			finished();
		return 0;
	});
}

namespace bench {

// A plotter's main window over sets of its own, 800 × 600, never shown; Draw
// renders its plot into `image` as the screen would get it.
template <class Window, class Sets> struct PlotWindowBench
{
	PlotWindowBench() : window(new Window(BRect(0, 0, 799, 599), &sets)) {}
	~PlotWindowBench()
	{
		window->Lock();
		window->Quit();
	}
	PlotWindowBench(const PlotWindowBench&) = delete;
	PlotWindowBench& operator=(const PlotWindowBench&) = delete;
	void Draw()
	{
		window->Plot()->Invalidate();
		window->Plot()->Widget()->render(&image);
		benchmark::DoNotOptimize(image.constBits());
	}
	Sets sets;
	Window* window;
	QImage image{800, 600, QImage::Format_ARGB32_Premultiplied};
};

} // namespace bench
