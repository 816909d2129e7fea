// The standard graph: plot marks, the pen rules of its plotting operations,
// rubber-band selection, the odometer, and rebuilding from an archive.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QMouseEvent>
#include <QRubberBand>
#include <QTest>

#include <gtest/gtest.h>

#include "graph/GraphViews.h"
#include "graph/KGAbscissa.h"
#include "graph/KGOdometer.h"
#include "graph/KGOrdinate.h"
#include "graph/KMFunctBase.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BWindow.h"
#include "tests/graphviews/GraphTestUtil.h"

namespace {

constexpr QRgb kRedPixel = 0xffff0000;

// Each mark as it covers the 9 × 9 pixels around its centre.
struct MarkCase
{
	// The centre pixel is rows[4][4]; a pixel dx, dy away from it is rows[dy + 4][dx + 4].
	int32 mark;
	const char* rows[9];
};

const MarkCase kMarks[] = {
    {eMarkNone,
     {".........", ".........", ".........", ".........", ".........", ".........", ".........",
      ".........", "........."}},
    {eMarkSuppressedBox,
     {".........", ".#######.", ".#.....#.", ".#.....#.", ".#.....#.", ".#.....#.", ".#.....#.",
      ".#######.", "........."}},
    {eMarkDot,
     {".........", ".........", "..#####..", "..#...#..", "..#...#..", "..#...#..", "..#####..",
      ".........", "........."}},
    {eMarkPlus,
     {".........", ".........", "....#....", "....#....", "..#####..", "....#....", "....#....",
      ".........", "........."}},
    {eMarkSmallCircle,
     {".........", ".........", "...###...", "..#...#..", "..#...#..", "..#...#..", "...###...",
      ".........", "........."}},
    {eMarkDiamond,
     {".........", ".........", "....#....", "...#.#...", "..#...#..", "...#.#...", "....#....",
      ".........", "........."}},
    {eMarkLargeCircle,
     {"..#####..", ".#.....#.", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
      ".#.....#.", "..#####.."}},
    {eMarkFilledDot,
     {".........", ".........", "..#####..", "..#####..", "..#####..", "..#####..", "..#####..",
      ".........", "........."}},
    {eMarkFilledSmallCircle,
     {".........", ".........", "...###...", "..#####..", "..#####..", "..#####..", "...###...",
      ".........", "........."}},
    {eMarkFilledLargeCircle,
     {"..#####..", ".#######.", "#########", "#########", "#########", "#########", "#########",
      ".#######.", "..#####.."}},
    // Any value without a shape of its own draws the outlined square.
    {9,
     {".........", ".........", "..#####..", "..#...#..", "..#...#..", "..#...#..", "..#####..",
      ".........", "........."}},
};

TEST(StdGraphTest, EveryPlotMarkCoversExactlyItsPixels)
{
	for (const MarkCase& c : kMarks) {
		SCOPED_TRACE("mark " + std::to_string(c.mark));
		PlottingGraph graph(BRect(0, 0, 299, 299), [&](KGStdGraph* g) {
			g->SetPlotMark(EPlotMark(c.mark));
			g->SetPlotColor({255, 0, 0, 255});
			EXPECT_TRUE(g->PlotPoint(50, 50));
			// The mark is drawn in the plot colour, but the view's own high colour must still be
			// black afterwards, or later drawing would turn red.
			EXPECT_EQ(g->HighColor(), (rgb_color{0, 0, 0, 255}));
		});
		QImage image = RenderGraph(&graph);
		float px, py;
		ASSERT_TRUE(graph.PosnX(50, px));
		ASSERT_TRUE(graph.PosnY(50, py));
		const int cx = Pixel(px), cy = Pixel(py);
		std::string drawn, expected;
		// The compared area is 11 × 11, one pixel more on each side than the rows describe, so a
		// mark drawn too large shows up in the text.
		for (int dy = -5; dy <= 5; dy++) {
			for (int dx = -5; dx <= 5; dx++) {
				bool inside = std::abs(dx) <= 4 && std::abs(dy) <= 4;
				// `inside` is tested first and keeps the outer ring, where dy + 4 would be −1 or
				// 9, from indexing past the rows.
				expected += inside && c.rows[dy + 4][dx + 4] == '#' ? '#' : '.';
				drawn += image.pixel(cx + dx, cy + dy) == kRedPixel ? '#' : '.';
			}
			expected += '\n';
			drawn += '\n';
		}
		EXPECT_EQ(drawn, expected);
		// Counting over the whole image catches red pixels far from the mark. The outlined dot,
		// for example, must give 16: a 5 × 5 square less its 3 × 3 inside.
		EXPECT_EQ(CountPixels(image, kRedPixel),
		          int(std::count(expected.begin(), expected.end(), '#')));
	}
}

// Graphs over 0..10 on both axes, rendered after a plotting.
class PenTest : public ::testing::Test
{
protected:
	// Every call builds a new graph with the same frame, spans and intervals, so two returned
	// images can differ only by what was plotted.
	QImage Plotted(std::function<void(KGStdGraph*)> plotting)
	{
		PlottingGraph graph(BRect(0, 0, 299, 299), std::move(plotting));
		graph.XAxis()->SetSpan(0, 10);
		graph.YAxis()->SetSpan(0, 10);
		graph.XAxis()->SetInterval(1);
		graph.YAxis()->SetInterval(1);
		return RenderGraph(&graph);
	}
	QImage Blank() { return Plotted(nullptr); }
};

// From a lifted pen, PlotTo over (1, 1), (2, 50), (3, 3) draws nothing: the
// point off the Y axis lifts the pen again. (4, 4) then draws from (3, 3).
TEST_F(PenTest, PlotToDrawsOnlyBetweenPointsInsideBothAxes)
{
	std::vector<bool> results;
	QImage drawn = Plotted([&](KGStdGraph* g) {
		for (SPlotData p : {SPlotData{1, 1}, SPlotData{2, 50}, SPlotData{3, 3}, SPlotData{4, 4}})
			results.push_back(g->PlotTo(p.x, p.y));
	});
	// The result tells whether the point lies on both axes, not whether a line was drawn: (1, 1)
	// gives true although the pen was still lifted.
	EXPECT_EQ(results, (std::vector<bool>{true, false, true, true}));
	QImage segment = Plotted([](KGStdGraph* g) { EXPECT_TRUE(g->PlotLine(3, 3, 4, 4)); });
	EXPECT_EQ(drawn, segment);
	// Without this check the test would also pass if neither plotting had drawn anything.
	EXPECT_NE(drawn, Blank());
}

TEST_F(PenTest, PointsAtTheEndsOfTheSpanAreDrawnAndOnesBeyondLiftThePen)
{
	QImage drawn = Plotted([](KGStdGraph* g) {
		EXPECT_TRUE(g->PlotPoint(10, 0));
		EXPECT_TRUE(g->PlotPoint(0, 10));
		// nextafter gives the closest float above 10, so this pins the end of the span exactly: 10
		// is still inside, the next value is not.
		EXPECT_FALSE(g->PlotPoint(std::nextafter(10.0f, 11.0f), 5));
		// This returns true but must draw nothing. Had the failed point left the pen down at (0,
		// 10), a line from there would make the two images differ.
		EXPECT_TRUE(g->PlotTo(4, 4));
		EXPECT_FALSE(g->PlotPoint(5, std::nextafter(0.0f, -1.0f)));
		EXPECT_TRUE(g->PlotTo(6, 6));
	});
	QImage points = Plotted([](KGStdGraph* g) {
		g->PlotPoint(10, 0);
		g->PlotPoint(0, 10);
	});
	EXPECT_EQ(drawn, points);
}

// A line with an end off an axis draws nothing and leaves the pen; a point
// of mark −2 draws nothing but moves the pen.
TEST_F(PenTest, PlotLineOffTheAxesKeepsThePen)
{
	QImage drawn = Plotted([](KGStdGraph* g) {
		EXPECT_TRUE(g->PlotTo(1, 1));
		EXPECT_FALSE(g->PlotLine(2, 2, 3, 50));
		EXPECT_FALSE(g->PlotLine(-1, 2, 3, 3));
		EXPECT_TRUE(g->PlotTo(4, 4));
		// The point at (8, 2) now leaves no pixels, so the only sign of it is where the next line
		// begins: at (8, 2) rather than at (4, 4).
		g->SetPlotMark(eMarkNone);
		EXPECT_TRUE(g->PlotPoint(8, 2));
		EXPECT_TRUE(g->PlotTo(9, 1));
	});
	QImage expected = Plotted([](KGStdGraph* g) {
		g->PlotLine(1, 1, 4, 4);
		g->PlotLine(8, 2, 9, 1);
	});
	EXPECT_EQ(drawn, expected);
}

// y = x, except that it cannot be evaluated between 4 and 6.
class GappedLine : public KMFunctBase
{
public:
	float CalcYFromX(float x) override
	{
		// The error is set anew on each call, so a failure does not stick to later points. The
		// value returned in the gap looks normal; only fMathErr tells that it must not be plotted.
		// The ends 4 and 6 themselves succeed.
		fMathErr = x > 4 && x < 6 ? -1 : 0;
		return x;
	}
};

int DarkInColumn(const QImage& image, int x, const BRect& plot)
{
	int count = 0;
	// The rows at the top and bottom edges are left out, so that lines along the plot's frame do
	// not count as curve. The gap check needs a count of exactly zero.
	for (int y = Pixel(plot.top) + 2; y <= Pixel(plot.bottom) - 2; y++)
		count += IsDark(image.pixel(x, y));
	return count;
}

TEST_F(PenTest, AFunctionLeavesAGapWhereItFails)
{
	GappedLine line;
	// The graph is built here rather than through Plotted, because its axis positions and plot
	// frame are needed after rendering.
	PlottingGraph graph(BRect(0, 0, 299, 299), [&](KGStdGraph* g) { g->PlotFunct(&line); });
	graph.XAxis()->SetSpan(0, 10);
	graph.YAxis()->SetSpan(0, 10);
	QImage image = RenderGraph(&graph);
	BRect plot = graph.PlotFrame();
	auto column = [&](float x) {
		float px;
		graph.PosnX(x, px);
		return Pixel(px);
	};
	for (float x : {1.0f, 2.5f, 3.5f, 6.5f, 8.0f, 9.5f})
		EXPECT_GT(DarkInColumn(image, column(x), plot), 0) << "curve at x = " << x;
	// The range starts and stops 0.2 inside the gap, which keeps pixel rounding at its ends out of
	// the result.
	for (int px = column(4.2f); px <= column(5.8f); px++)
		EXPECT_EQ(DarkInColumn(image, px, plot), 0) << "gap at pixel " << px;

	// The base class used as it is must plot nothing, leaving the same picture as an empty graph.
	KMFunctBase nothing;
	EXPECT_EQ(Plotted([&](KGStdGraph* g) { g->PlotFunct(&nothing); }), Blank());
}

// A graph in a shown window, driven by the toolkit's mouse events.
class GraphWindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		window = new BWindow(BRect(0, 0, 399, 299), "graph", B_TITLED_WINDOW_LOOK,
		                     B_NORMAL_WINDOW_FEEL, 0);
		graph = new PlottingGraph(BRect(0, 0, 399, 299));
		window->AddChild(graph);
		window->Show();
		ProcessEvents();
	}
	void TearDown() override
	{
		// Quit needs the window locked. It destroys the window together with its child views, so
		// neither pointer is deleted here or usable afterwards.
		window->Lock();
		window->Quit();
		ProcessEvents();
	}
	void Move(QPoint to, Qt::MouseButtons buttons)
	{
		QWidget* widget = graph->Widget();
		// The event is built by hand because a drag needs the held button in its state, and
		// QTest::mouseMove cannot pass one.
		QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)),
		                 Qt::NoButton, buttons, Qt::NoModifier);
		QCoreApplication::sendEvent(widget, &move);
		ProcessEvents();
	}
	void Drag(QPoint from, QPoint to)
	{
		QTest::mousePress(graph->Widget(), Qt::LeftButton, Qt::NoModifier, from);
		ProcessEvents();
		Move(to, Qt::LeftButton);
		QTest::mouseRelease(graph->Widget(), Qt::LeftButton, Qt::NoModifier, to);
		ProcessEvents();
	}

	BWindow* window;
	PlottingGraph* graph;
};

TEST_F(GraphWindowTest, ADragLeavesTheNormalisedSelection)
{
	graph->SelectEnable(true);
	QWidget* widget = graph->Widget();
	QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
	ProcessEvents();
	EXPECT_TRUE(graph->IsTracking());
	// The pointer goes left and down from the anchor (100, 80), so the horizontal edges have to be
	// swapped: left becomes 40 and right 100, while top and bottom stay 80 and 120.
	Move(QPoint(40, 120), Qt::LeftButton);
	// The rubber band follows the pointer from the anchor.
	auto* band = widget->findChild<QRubberBand*>();
	ASSERT_NE(band, nullptr);
	EXPECT_TRUE(band->isVisible());
	EXPECT_EQ(band->geometry(), QRect(QPoint(40, 80), QPoint(100, 120)));
	QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(40, 120));
	ProcessEvents();
	EXPECT_FALSE(graph->IsTracking());
	EXPECT_EQ(graph->Selection(), BRect(40, 80, 100, 120));
	// After the release the band must be gone from the widget's children, not merely hidden.
	EXPECT_EQ(widget->findChild<QRubberBand*>(), nullptr);
}

TEST_F(GraphWindowTest, WithSelectionDisabledADragChangesNothing)
{
	// SelectEnable is not called, so this also fixes that selection is off by default.
	Drag(QPoint(100, 80), QPoint(40, 120));
	EXPECT_FALSE(graph->IsTracking());
	EXPECT_EQ(graph->Selection(), BRect(0, 0, 0, 0));
	EXPECT_EQ(graph->Widget()->findChild<QRubberBand*>(), nullptr);
}

// Inside the plot area the odometer shows significant digits, one more than
// the axis labels (12.5 is labelled "12.5" and read out as "12.50"); outside
// it, or outside the view, it is blank.
TEST_F(GraphWindowTest, TheOdometerReadsOutInsideThePlotAreaOnly)
{
	auto* odometer = new KGOdometer(graph, BRect(0, 0, 10, 10), false, "KGOdometer",
	                                "X = ", "Y = ", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	window->AddChild(odometer);
	// The views belong to a shown window, so the window is locked while they are changed from
	// here.
	window->Lock();
	graph->SetFrame();
	odometer->ResizeToPreferred();
	window->Unlock();
	float px, py;
	ASSERT_TRUE(graph->PosnX(12.5f, px));
	ASSERT_TRUE(graph->PosnY(37.5f, py));
	ASSERT_TRUE(graph->PlotFrame().Contains(BPoint(px, py)));

	Move(QPoint(Pixel(px), Pixel(py)), Qt::NoButton);
	window->Lock();
	graph->MouseMoved(BPoint(px, py), B_INSIDE_VIEW, nullptr);
	EXPECT_STREQ(odometer->XText(), "12.50");
	EXPECT_STREQ(odometer->YText(), "37.50");
	graph->MouseMoved(BPoint(px, graph->PlotFrame().bottom + 5), B_INSIDE_VIEW, nullptr);
	EXPECT_STREQ(odometer->XText(), "");
	EXPECT_STREQ(odometer->YText(), "");
	// The values are filled in again first; otherwise the blank text after leaving the view could
	// be left over from the step before.
	graph->MouseMoved(BPoint(px, py), B_INSIDE_VIEW, nullptr);
	graph->MouseMoved(BPoint(px, py), B_EXITED_VIEW, nullptr);
	EXPECT_STREQ(odometer->XText(), "");
	window->Unlock();

	// Laid out in a row: caption, value, caption, value.
	auto* yCaption = dynamic_cast<BStringView*>(odometer->FindView("OdoYLabel"));
	auto* xValue = dynamic_cast<BStringView*>(odometer->FindView("OdoXValue"));
	ASSERT_NE(yCaption, nullptr);
	EXPECT_EQ(yCaption->Frame().left, xValue->Frame().right);
	// The Y caption starts exactly halfway, so the X pair and the Y pair take up equal widths.
	EXPECT_EQ(odometer->Bounds().Width(), 2 * yCaption->Frame().left);
}

TEST(StdGraphTest, RectangleConversionClampsEachEdgeToItsAxis)
{
	PlottingGraph graph;
	// This graph is in no window that would lay it out, so SetFrame is called before positions are
	// asked for.
	graph.SetFrame();
	float xLeft, xRight, yBottom, yTop;
	graph.XAxis()->GetXAxisPosition(xLeft, xRight);
	graph.YAxis()->GetYAxisPosition(yBottom, yTop);
	float mid;
	graph.PosnX(50, mid);
	float xMax, xMin, yMax, yMin;
	// Partly left of the X axis: xMin is the axis minimum, and the rest converts.
	EXPECT_TRUE(
	    graph.PosnToValue(BRect(xLeft - 20, yTop + 1, mid, yBottom - 1), xMax, xMin, yMax, yMin));
	EXPECT_EQ(xMin, 0);
	EXPECT_NEAR(xMax, 50, 0.01);
	EXPECT_NEAR(yMax, 100, 0.5);
	EXPECT_NEAR(yMin, 0, 0.5);
	// Wholly outside both axes.
	EXPECT_FALSE(graph.PosnToValue(BRect(xRight + 5, yBottom + 5, xRight + 9, yBottom + 9), xMax,
	                               xMin, yMax, yMin));
	// Even when the call returns false the results are set: right of the X axis clamps to its
	// maximum, 100, and below the Y axis to its minimum, 0.
	EXPECT_EQ(xMin, 100);
	EXPECT_EQ(yMax, 0);
}

TEST(StdGraphTest, ZoomingRescalesToRoundEnds)
{
	PlottingGraph graph;
	graph.SetFrame();
	float left, right, top, bottom;
	graph.PosnX(12, left);
	graph.PosnX(47, right);
	graph.PosnY(80, top);
	graph.PosnY(33, bottom);
	// The chosen values widen outwards to multiples of the new interval 5: 12 to 47 becomes 10 to
	// 50, and 33 to 80 becomes 30 to 80, where 80 is already round.
	graph.ReScaleTo(BRect(left, top, right, bottom));
	EXPECT_FLOAT_EQ(graph.XAxis()->Min(), 10);
	EXPECT_FLOAT_EQ(graph.XAxis()->Max(), 50);
	EXPECT_FLOAT_EQ(graph.XAxis()->Interval(), 5);
	EXPECT_FLOAT_EQ(graph.YAxis()->Min(), 30);
	EXPECT_FLOAT_EQ(graph.YAxis()->Max(), 80);
	EXPECT_FLOAT_EQ(graph.YAxis()->Interval(), 5);
}

TEST(StdGraphTest, AnArchiveNamingStdGraphBuildsAGraphWithFreshChildren)
{
	BMessage archive;
	// The class names run from the most derived to its base. The first is the archived name, which
	// differs from the C++ class name KGStdGraph.
	archive.AddString("class", "StdGraph");
	archive.AddString("class", "BView");
	archive.AddString("_name", "plot");
	archive.AddRect("_frame", BRect(0, 0, 199, 99));
	std::unique_ptr<BArchivable> object(KGStdGraph::Instantiate(&archive));
	auto* graph = dynamic_cast<KGStdGraph*>(object.get());
	ASSERT_NE(graph, nullptr);
	EXPECT_EQ(graph->Frame(), BRect(0, 0, 199, 99));
	// The archive holds no child views, so these four, like the labels and the mark below, come
	// from the graph's own set-up.
	EXPECT_EQ(graph->CountChildren(), 4);
	EXPECT_NE(graph->FindView("XAxis"), nullptr);
	EXPECT_STREQ(graph->GetXLabel(), "X-Axis");
	EXPECT_STREQ(graph->GetYLabel(), "Y-Axis");
	EXPECT_EQ(graph->PlotMark(), eMarkDot);

	BMessage view;
	view.AddString("class", "BView");
	// An archive that names only the base class is refused with null instead of being built as a
	// graph.
	EXPECT_EQ(KGStdGraph::Instantiate(&view), nullptr);

	// Registering comes first, so that the general instantiate_object can find the class behind
	// the archived name.
	register_graph_views();
	std::unique_ptr<BArchivable> registered(instantiate_object(&archive));
	EXPECT_NE(dynamic_cast<KGStdGraph*>(registered.get()), nullptr);
}

} // namespace
