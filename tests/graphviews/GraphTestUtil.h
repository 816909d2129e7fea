// Helpers of the graph view tests: a graph whose Draw runs a given plotting,
// and the dark runs of a row or column of a rendered image.
#pragma once

#include <functional>
#include <vector>

#include <QImage>

#include "graph/KGStdGraph.h"
#include "tests/common/GuiTestUtil.h"

class PlottingGraph : public KGStdGraph
{
public:
	explicit PlottingGraph(BRect frame = BRect(0, 0, 599, 399),
	                       std::function<void(KGStdGraph*)> plotting = nullptr)
	    : KGStdGraph(frame, "graph", B_FOLLOW_ALL, B_WILL_DRAW), fPlotting(std::move(plotting))
	{
	}
	void Draw(BRect update) override
	{
		KGStdGraph::Draw(update);
		if (fPlotting)
			fPlotting(this);
	}
	void SetPlotting(std::function<void(KGStdGraph*)> plotting) { fPlotting = std::move(plotting); }

private:
	std::function<void(KGStdGraph*)> fPlotting;
};

// The graph as it shows after its layout.
inline QImage RenderGraph(KGStdGraph* graph)
{
	graph->SetFrame();
	graph->Invalidate();
	return Render(graph);
}

inline bool IsDark(QRgb pixel)
{
	return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

struct PixelRun
{
	int first;
	int last;
	float Centre() const { return (first + last) / 2.0f; }
};

// The runs of dark pixels along row `line` (alongRow) or column `line`,
// between `from` and `to` when they are given.
inline std::vector<PixelRun> DarkRuns(const QImage& image, int line, bool alongRow, int from = 0,
                                      int to = -1)
{
	std::vector<PixelRun> runs;
	int length = alongRow ? image.width() : image.height();
	if (to < 0 || to >= length)
		to = length - 1;
	for (int i = std::max(0, from); i <= to; i++) {
		QRgb pixel = alongRow ? image.pixel(i, line) : image.pixel(line, i);
		if (!IsDark(pixel))
			continue;
		if (!runs.empty() && runs.back().last == i - 1)
			runs.back().last = i;
		else
			runs.push_back({i, i});
	}
	return runs;
}

// True when one of the runs lies within `tolerance` of `position`.
inline bool HasRunAt(const std::vector<PixelRun>& runs, float position, float tolerance = 1.5f)
{
	for (const PixelRun& run : runs)
		if (run.first - tolerance <= position && position <= run.last + tolerance)
			return true;
	return false;
}
