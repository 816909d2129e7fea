// Renders the graph views as a user sees them into PNG files: a graph with a
// linear and a logarithmic axis, a point of every mark, a function, a rubber
// band and the odometer; and the axis editor. Usage: graphviews_pictures DIR
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "graph/KGAbscissa.h"
#include "graph/KGAxisEditWind.h"
#include "graph/KGOdometer.h"
#include "graph/KGOrdinate.h"
#include "graph/KGPanelView.h"
#include "graph/KGPlotMarkMenu.h"
#include "graph/KGStdGraph.h"
#include "graph/KMFunctBase.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/InterfaceKit.h"
#if QV_HAS_PLOT_IMAGES
#include "images/PlotImages.h"
#endif

namespace {

// Builds a demo graph and the axis editor in windows of their own and saves what they show as PNG
// files in the directory given on the command line. main prepares Qt and the interface kit, then
// renders the graph once and the editor twice, without and with plot options. Each renderer fills
// its window, lets the pending events run, grabs the widget and quits the window. Events are run
// in ten passes because handling some of them can post others.
void Settle()
{
	for (int i = 0; i < 10; i++)
		QCoreApplication::processEvents();
}

// y = 10^(x / 40): a straight line on the logarithmic Y axis, undefined
// between 45 and 55 so that the curve shows its gap.
class Growth : public KMFunctBase
{
public:
	float CalcYFromX(float x) override
	{
		// Set on every call, so the error ends with the gap; 45 and 55 themselves still count as
		// defined. Over the axis of 0 to 100 the curve climbs from 1 to about 316, inside the Y
		// span of 1 to 1000.
		fMathErr = x > 45 && x < 55 ? -1 : 0;
		return std::pow(10.0f, x / 40);
	}
};

class DemoGraph : public KGStdGraph
{
public:
	DemoGraph(BRect frame) : KGStdGraph(frame, "graph", B_FOLLOW_ALL, B_WILL_DRAW) {}
	void Draw(BRect update) override
	{
		// The base class draws first, so that the points and the curve land on top of the graph.
		KGStdGraph::Draw(update);
		const rgb_color colours[] = {{200, 0, 0, 255},
		                             {0, 120, 0, 255},
		                             {0, 0, 200, 255},
		                             {160, 0, 160, 255},
		                             {0, 130, 130, 255}};
		int i = 0;
		// Walks the enum by number, so the marks between these two must be consecutive. Marks
		// stand 9 units apart from x = 8, and the eleventh, at 98, is the last that fits an axis
		// ending at 100. The colours repeat from the sixth mark on.
		for (int32 mark = eMarkSuppressedBox; mark <= eMarkFilledLargeCircle; mark++, i++) {
			SetPlotMark(EPlotMark(mark));
			SetPlotColor(colours[i % 5]);
			PlotPoint(8 + 9 * i, 300);
			PlotPoint(8 + 9 * i, 600);
		}
		SetHighColor(0, 0, 200);
		Growth growth;
		PlotFunct(&growth);
		// Keeps the blue of the curve from carrying over into later drawing.
		SetHighColor(0, 0, 0);
	}
};

void Save(QWidget* widget, const std::string& path)
{
	QImage image = widget->grab().toImage();
	// A failed write is only reported: the remaining pictures are still made and the exit code
	// stays 0.
	if (!image.save(QString::fromStdString(path)))
		std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

void RenderGraph(const std::string& dir)
{
	auto* window = new BWindow(BRect(40, 40, 679, 519), "Graph", B_TITLED_WINDOW_LOOK,
	                           B_NORMAL_WINDOW_FEEL, 0);
	auto* graph = new DemoGraph(BRect(0, 24, 639, 479));
	graph->XAxis()->SetSpan(0, 100);
	graph->YAxis()->SetSpan(1, 1000);
	graph->YAxis()->SetScale(eLog10Scale);
	graph->SetXLabel("Dose (mg)");
	graph->SetYLabel("Response");
	graph->SelectEnable(true);
	window->AddChild(graph);
	auto* odometer = new KGOdometer(graph, BRect(10, 4, 20, 20), false, "KGOdometer",
	                                "X = ", "Y = ", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	window->AddChild(odometer);
	window->Show();
	Settle();
	window->Lock();
	// The layout has to be in place before PosnX and PosnY below turn values into pixels. The
	// window is locked while its views are changed.
	graph->SetFrame();
	odometer->ResizeToPreferred();
	window->Unlock();
	Settle();

	// A drag in progress: pressed at one corner, the pointer now at the other.
	float left, top, right, bottom;
	graph->PosnX(30, left);
	graph->PosnX(70, right);
	// Pixel rows grow downwards, so the larger value, 500, gives the top edge and 20 the bottom
	// one.
	graph->PosnY(500, top);
	graph->PosnY(20, bottom);
	QWidget* widget = graph->Widget();
	QPoint from{int(left), int(top)}, to{int(right), int(bottom)};
	QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
	Settle();
	// No button changes during a move, hence NoButton, while the second argument says that the
	// left one is still held, which makes it a drag.
	QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton,
	                 Qt::LeftButton, Qt::NoModifier);
	QCoreApplication::sendEvent(widget, &move);
	Settle();
	// Grabbed before the release, while the drag is still in progress.
	Save(window->Widget(), dir + "/graph-plot.png");
	QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
	Settle();
	window->Lock();
	window->Quit();
	Settle();
}

void RenderEditor(const std::string& dir, bool plotOptions, const char* name)
{
	auto* window = new KGAxisEditWind(BRect(100, 100, 400, 300), plotOptions, "Change Axes",
	                                  B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
	                                  B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
	KGGraphAxis axis;
	axis.SetSpan(1, 1000);
	axis.SetScale(eLog10Scale);
	window->SetXDefaults(&axis);
	window->SetXLabel("Dose (mg)");
	window->SetYLabel("Response");
	window->SetPlotMarkDefault(eMarkDiamond);
	window->SetPlotColorDefault({0, 0, 255, 0});
	Settle();
	Save(window->Widget(), dir + "/" + name);
	if (KGPlotMarkMenu* marks = window->Panel()->PlotMarkMenu()) {
		// The pop-up of marks, open: grabbed, then dismissed.
		QTimer::singleShot(300, [&dir] {
			// Does nothing if no pop-up is active when the timer fires; the menu picture is then
			// not written. The lambda holds `dir` by reference, which works because the string
			// lives in main.
			if (QWidget* popup = QApplication::activePopupWidget()) {
				Save(popup, dir + "/graph-plotmark-menu.png");
				popup->close();
			}
		});
		window->Lock();
		// The timer is armed before this press, so the grab can happen while the pop-up is open.
		// Two pixels in from the corner puts the press inside the menu's box.
		marks->MouseDown(marks->Box().LeftTop() + BPoint(2, 2));
		window->Unlock();
	}
	window->Lock();
	window->Quit();
	Settle();
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: graphviews_pictures DIR\n");
		return 2;
	}
	// Must come before QApplication, which picks its platform when constructed. The last argument,
	// 0, keeps a value the user has already set.
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	QApplication application(argc, argv);
	interface_kit_init();
#if QV_HAS_PLOT_IMAGES
	// The plot-mark pictures fitchart carries.
	register_plot_images();
#endif
	const std::string dir = argv[1];
	RenderGraph(dir);
	RenderEditor(dir, false, "graph-editor.png");
	RenderEditor(dir, true, "graph-editor-options.png");
	return 0;
}
