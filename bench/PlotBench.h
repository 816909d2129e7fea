// The main of the plotters' benchmarks: Qt's offscreen platform, the window's
// preferences in a folder of the benchmark's own, the interface kit and the
// data model ready, then every benchmark of the program; `finished` runs while
// the application still stands (windows the benchmarks kept are closed there).
#pragma once

#include <cstdlib>
#include <functional>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "DataModel.h"
#include "InterfaceKit.h"

inline int RunPlotBenchmarks(int argc, char** argv, const std::function<void()>& finished = nullptr)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	char settings[] = "/tmp/qv-bench-XXXXXX";
	if (mkdtemp(settings) != nullptr)
		setenv("XDG_CONFIG_HOME", settings, 1);
	QApplication application(argc, argv);
	interface_kit_init();
	RegisterDataModelClasses();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	if (finished)
		finished();
	return 0;
}
