// KGStdGraph: the plotting surface of both plotters. It owns an X and a Y axis
// with their captions, lays them out around a rectangular plot area, converts
// between data values and pixels, and gives its subclasses a small drawing
// vocabulary: a point with a plot mark, a line between two data points, a pen
// that draws from point to point and lifts itself where the data leave an
// axis, and the sampled curve of a function. It tracks a dragged rectangle
// for the subclass and feeds the pointer position to an odometer.
//
// The graph draws no data itself: a subclass draws in its own Draw after
// calling this one, which only lays the graph out when that is needed.
#pragma once

#include <functional>

#include "graph/EPlotMark.h"
#include "platform/interface/BView.h"
#include "platform/support/GraphicsDefs.h"

class KGAbscissa;
class KGAbscissaLabel;
class KGOdometer;
class KGOrdinate;
class KGOrdinateLabel;
class KMFunctBase;
class ShapeStamps;

struct SPlotData
{
	float x;
	float y;
};

// A point of PlotPoints: its values and the mark and colour it is drawn in.
struct SPlotPoint
{
	float x;
	float y;
	EPlotMark mark;
	rgb_color color;
};

// Point `index` of a PlotPoints, or false for one that is not drawn. Called
// on several threads at once, for different indices.
using PlotPointSource = std::function<bool(long index, SPlotPoint* point)>;

class KGStdGraph : public BView
{
public:
	KGStdGraph(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	// From a view's archive; the children are always made afresh.
	explicit KGStdGraph(BMessage* archive);
	~KGStdGraph() override;

	// A new graph when the archive's class list names "StdGraph", else nullptr.
	static BArchivable* Instantiate(BMessage* archive);

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void FrameResized(float width, float height) override;

	// Plotting; call with the window locked, from Draw or what it calls.
	virtual void PlotFunct(KMFunctBase* function);
	virtual bool PlotLine(float x1, float y1, float x2, float y2);
	virtual bool PlotPoint(float x, float y);
	virtual bool PlotPoint(SPlotData* data);
	virtual bool PlotTo(float x, float y);
	// Points 0 … count − 1 of `source`, each as KGStdGraph::PlotPoint draws
	// it with the point's own mark and colour, one over the other in index
	// order; the pen is left where the last point leaves it, the plot mark and
	// colour as they were. Into the view's own image the marks are stamped
	// (ShapeStamps), `source` being read on several threads; anywhere else
	// each is drawn in turn.
	virtual void PlotPoints(long count, const PlotPointSource& source);
	// The shape of `mark` centred on a pixel of the view in `color`, as a
	// point of that mark is drawn; the pen, plot mark and colour stay.
	void DrawMarkAt(BPoint centre, EPlotMark mark, rgb_color color);

	// Both coordinates inside their axes; y is converted only when x is.
	virtual bool PosnToValue(BPoint point, float& x, float& y);
	// Each edge clamped to its axis; true when at least one edge was inside.
	virtual bool PosnToValue(BRect rect, float& xMax, float& xMin, float& yMax, float& yMin);
	virtual bool PosnX(float x, float& px);
	virtual bool PosnY(float y, float& py);

	// Round-numbered spans covering the ranges; nothing is redrawn.
	virtual void AutoScale(float& xLo, float& xHi, float& yLo, float& yHi);
	// Zooms: the axes cover the values under `rect`, rounded out. Locks the window.
	virtual void ReScaleTo(BRect rect);

	void SetPlotMark(EPlotMark mark) { fPlotMark = mark; }
	EPlotMark PlotMark() const { return fPlotMark; }
	void SetPlotColor(rgb_color color) { fPlotColor = color; }
	rgb_color PlotColor() const { return fPlotColor; }
	void SelectEnable(bool enable) { fSelectEnabled = enable; }
	// The odometer is not owned; whichever of the two goes first detaches
	// the other.
	void AttachOdometer(KGOdometer* odometer) { fOdometer = odometer; }
	KGOdometer* Odometer() const { return fOdometer; }

	void SetXLabel(const char* text);
	void SetYLabel(const char* text);
	const char* GetXLabel() const;
	const char* GetYLabel() const;

	// Lays out again and redraws the graph and its axes; locks the window and
	// does nothing without the lock.
	void ForceReDraw();
	// Redraws without laying out again.
	void Refresh();
	void SetGraphColor(rgb_color color);
	// Gives the graph, its axes and the X caption the font, then turns `font`
	// by 90° for the Y caption.
	void SetGraphFont(BFont* font);
	// The layout: axes sized and placed around the plot area. Locks the window.
	void SetFrame();

	KGAbscissa* XAxis() const { return fXAxis; }
	KGOrdinate* YAxis() const { return fYAxis; }
	BRect PlotFrame() const { return fPlotFrame; }
	// The last dragged rectangle, left ≤ right and top ≤ bottom.
	BRect Selection() const { return fSelection; }
	bool IsTracking() const { return fTracking; }

private:
	void InitGraph();
	void _PenUp() { fPenX = fPenY = -1; }
	bool _PenIsUp() const { return fPenX == -1 || fPenY == -1; }
	void _DrawMark(float px, float py);
	void _PlotEach(long count, const PlotPointSource& source);
	void _StampEach(long count, const PlotPointSource& source, ShapeStamps* stamps);

	KGAbscissa* fXAxis = nullptr;
	KGOrdinate* fYAxis = nullptr;
	KGAbscissaLabel* fXLabel = nullptr;
	KGOrdinateLabel* fYLabel = nullptr;
	KGOdometer* fOdometer = nullptr;
	BRect fPlotFrame;
	BRect fSelection;
	float fPenX = -1;
	float fPenY = -1;
	rgb_color fPlotColor;
	bool fNeedsFrame = true;
	EPlotMark fPlotMark = eMarkDot;
	bool fSelectEnabled = false;
	bool fTracking = false;
};
