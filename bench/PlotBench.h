// The main of the plotters' benchmarks: Qt's offscreen platform, the window's
// preferences in a folder of the benchmark's own, the interface kit and the
// data model ready, then every benchmark of the program (or what a program
// of its own runs); `finished` runs while the application still stands
// (windows the benchmarks kept are closed there).
#pragma once

#include <cstdlib>
#include <functional>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "DataModel.h"
#include "InterfaceKit.h"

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
