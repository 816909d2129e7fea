// freqchart's window over sets of a benchmark's own, drawn into an image as the
// screen would show it.
#pragma once

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "QVDistSets.h"
#include "QVDistWindow.h"
#include "QVRuvaZoze.h"

namespace bench {

struct Plotter
{
	Plotter() : window(new QVDistWindow(BRect(0, 0, 799, 599), &sets)) {}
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
	QVDistSets sets;
	QVDistWindow* window;
	QImage image{800, 600, QImage::Format_ARGB32_Premultiplied};
};

} // namespace bench
