// The standard graph: layout, conversions, plotting and the mouse.
#include "KGStdGraph.h"

#include <algorithm>

#include "BWindow.h"
#include "KGAbscissa.h"
#include "KGAbscissaLabel.h"
#include "KGOdometer.h"
#include "KGOrdinate.h"
#include "KGOrdinateLabel.h"
#include "KMFunctBase.h"
#include "UGraph_Util.h"
#include "WindowLock.h"

namespace {

constexpr uint32 kChildFlags = B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE;
constexpr rgb_color kBlack = {0, 0, 0, 255};

} // namespace

KGStdGraph::KGStdGraph(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags)
{
	InitGraph();
}

KGStdGraph::KGStdGraph(BMessage* archive) : BView(archive)
{
	InitGraph();
}

KGStdGraph::~KGStdGraph()
{
	if (fOdometer != nullptr)
		fOdometer->ForgetGraph();
}

BArchivable* KGStdGraph::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "StdGraph"))
		return nullptr;
	return new KGStdGraph(archive);
}

void KGStdGraph::InitGraph()
{
	const BRect none(0, 0, 0, 0);
	fXLabel = new KGAbscissaLabel(none, "AbscissaLabel", "X-Axis",
	                              B_FOLLOW_BOTTOM | B_FOLLOW_LEFT_RIGHT, kChildFlags);
	AddChild(fXLabel);
	fYLabel = new KGOrdinateLabel(none, "OrdinateLabel", "Y-Axis",
	                              B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, kChildFlags);
	AddChild(fYLabel);
	fXAxis = new KGAbscissa(none, "XAxis", B_FOLLOW_NONE, kChildFlags);
	AddChild(fXAxis);
	fYAxis = new KGOrdinate(none, "YAxis", B_FOLLOW_NONE, kChildFlags);
	AddChild(fYAxis);

	fPlotMark = eMarkDot;
	fPlotColor = HighColor();
	_PenUp();
	fNeedsFrame = true;
	fSelectEnabled = false;
	fTracking = false;
	fSelection = BRect(0, 0, 0, 0);
	fOdometer = nullptr;
}

// #pragma mark - layout and redrawing

void KGStdGraph::SetFrame()
{
	fNeedsFrame = false;
	WindowLock lock(this);
	font_height fh;
	GetFontHeight(&fh);
	const float lh = fh.ascent + fh.descent;

	float xl, xr, xh, yt, yb, yw;
	fXAxis->GetXMargins(xl, xr, xh);
	fYAxis->GetYMargins(yt, yb, yw);
	const float leftSpace = std::max(yw, xl), bottomSpace = std::max(xh, yb);

	const BRect b = Bounds();
	const float plotWidth = b.Width() - (leftSpace + xr + lh);
	const float plotHeight = b.Height() - (bottomSpace + yt + lh);
	fYAxis->SizeAxisTo(plotHeight);
	fXAxis->SizeAxisTo(plotWidth);

	const BPoint origin(yw + lh + lh / 3, b.Height() - xh - lh);
	fXAxis->MoveXOriginTo(origin);
	fYAxis->MoveYOriginTo(origin);
	fPlotFrame = BRect(origin.x, origin.y - plotHeight, origin.x + plotWidth, origin.y);

	const float xAxisBottom = fXAxis->Frame().bottom;
	fXLabel->ResizeTo(fPlotFrame.Width(), b.bottom - xAxisBottom);
	fXLabel->MoveTo(fPlotFrame.left, xAxisBottom);
	fYLabel->ResizeTo(lh, fPlotFrame.Height());
	fYLabel->MoveTo(0, fPlotFrame.top);
	_PenUp();
}

void KGStdGraph::Draw(BRect)
{
	if (fNeedsFrame)
		SetFrame();
}

void KGStdGraph::FrameResized(float, float)
{
	fNeedsFrame = true;
}

void KGStdGraph::ForceReDraw()
{
	WindowLock lock(this);
	if (!lock.IsLocked())
		return;
	fNeedsFrame = true;
	Invalidate();
	fXAxis->Invalidate();
	fYAxis->Invalidate();
}

void KGStdGraph::Refresh()
{
	WindowLock lock(this);
	if (!lock.IsLocked())
		return;
	Invalidate();
	fXAxis->Invalidate();
	fYAxis->Invalidate();
}

// The captions are redrawn as well: they keep what they drew until then.
void KGStdGraph::SetGraphColor(rgb_color color)
{
	BView* views[] = {fXAxis, fYAxis, fXLabel, fYLabel};
	for (BView* view : views) {
		view->SetHighColor(color);
		view->SetLowColor(ViewColor());
		view->Invalidate();
	}
	ForceReDraw();
}

void KGStdGraph::SetGraphFont(BFont* font)
{
	{
		WindowLock lock(this);
		SetFont(font);
		fXAxis->SetFont(font);
		fYAxis->SetFont(font);
		fXLabel->SetFont(font);
		fXLabel->Invalidate();
		font->SetRotation(90);
		fYLabel->SetFont(font);
		fYLabel->Invalidate();
	}
	ForceReDraw();
}

void KGStdGraph::SetXLabel(const char* text)
{
	fXLabel->SetText(text);
	fNeedsFrame = true;
}

void KGStdGraph::SetYLabel(const char* text)
{
	fYLabel->SetText(text);
	fNeedsFrame = true;
}

const char* KGStdGraph::GetXLabel() const
{
	return fXLabel->Text();
}

const char* KGStdGraph::GetYLabel() const
{
	return fYLabel->Text();
}

// #pragma mark - coordinates

bool KGStdGraph::PosnX(float x, float& px)
{
	return fXAxis->ValToXPosn(x, px);
}

bool KGStdGraph::PosnY(float y, float& py)
{
	return fYAxis->ValToYPosn(y, py);
}

bool KGStdGraph::PosnToValue(BPoint point, float& x, float& y)
{
	if (!fXAxis->XPosnToVal(point.x, x))
		return false;
	return fYAxis->YPosnToVal(point.y, y);
}

bool KGStdGraph::PosnToValue(BRect rect, float& xMax, float& xMin, float& yMax, float& yMin)
{
	bool inside = fXAxis->XPosnToVal(rect.left, xMin);
	inside |= fXAxis->XPosnToVal(rect.right, xMax);
	inside |= fYAxis->YPosnToVal(rect.bottom, yMin);
	inside |= fYAxis->YPosnToVal(rect.top, yMax);
	if (xMax < xMin)
		std::swap(xMax, xMin);
	if (yMax < yMin)
		std::swap(yMax, yMin);
	return inside;
}

// #pragma mark - scaling

void KGStdGraph::AutoScale(float& xLo, float& xHi, float& yLo, float& yHi)
{
	UGraph_Util::AutoScale(fXAxis, xLo, xHi);
	UGraph_Util::AutoScale(fYAxis, yLo, yHi);
}

void KGStdGraph::ReScaleTo(BRect rect)
{
	{
		WindowLock lock(this);
		float xMax, xMin, yMax, yMin;
		PosnToValue(rect, xMax, xMin, yMax, yMin);
		AutoScale(xMin, xMax, yMin, yMax);
	}
	ForceReDraw();
}

// #pragma mark - plotting

bool KGStdGraph::PlotPoint(float x, float y)
{
	float px, py;
	if (!PosnX(x, px) || !PosnY(y, py)) {
		_PenUp();
		return false;
	}
	SetHighColor(fPlotColor);
	_DrawMark(px, py);
	fPenX = px;
	fPenY = py;
	SetHighColor(kBlack);
	return true;
}

bool KGStdGraph::PlotPoint(SPlotData* data)
{
	return PlotPoint(data->x, data->y);
}

// Each mark centred on (px, py); a box of corners (px − 2, py − 2) to
// (px + 2, py + 2) covers 5 × 5 pixels.
void KGStdGraph::_DrawMark(float px, float py)
{
	auto box = [px, py](float r) { return BRect(px - r, py - r, px + r, py + r); };
	switch (fPlotMark) {
	case eMarkNone:
		break;
	case eMarkFilledBox:
		FillRect(box(3));
		break;
	case eMarkPlus:
		SetPenSize(1);
		StrokeLine(BPoint(px, py - 2), BPoint(px, py + 2));
		StrokeLine(BPoint(px - 2, py), BPoint(px + 2, py));
		break;
	case eMarkSmallCircle:
		StrokeEllipse(box(2));
		break;
	case eMarkDiamond:
		StrokeLine(BPoint(px - 2, py), BPoint(px, py - 2));
		StrokeLine(BPoint(px + 2, py));
		StrokeLine(BPoint(px, py + 2));
		StrokeLine(BPoint(px - 2, py));
		break;
	case eMarkLargeCircle:
		StrokeEllipse(box(4));
		break;
	case eMarkFilledDot:
		FillRect(box(2));
		break;
	case eMarkFilledSmallCircle:
		FillEllipse(box(2));
		break;
	case eMarkFilledLargeCircle:
		FillEllipse(box(4));
		break;
	case eMarkDot:
	default:
		StrokeRect(box(2));
		break;
	}
}

bool KGStdGraph::PlotTo(float x, float y)
{
	float px, py;
	if (!PosnX(x, px) || !PosnY(y, py)) {
		_PenUp();
		return false;
	}
	if (!_PenIsUp())
		StrokeLine(BPoint(fPenX, fPenY), BPoint(px, py));
	fPenX = px;
	fPenY = py;
	return true;
}

bool KGStdGraph::PlotLine(float x1, float y1, float x2, float y2)
{
	float px1, py1, px2, py2;
	if (!PosnX(x1, px1) || !PosnX(x2, px2) || !PosnY(y1, py1) || !PosnY(y2, py2))
		return false;
	StrokeLine(BPoint(px1, py1), BPoint(px2, py2));
	fPenX = px2;
	fPenY = py2;
	return true;
}

// 101 samples evenly spaced in pixels between the X axis' ends (so evenly
// spaced in the logarithm on a log axis); the pen lifts at every sample that
// is off the axis or that the function cannot evaluate.
void KGStdGraph::PlotFunct(KMFunctBase* function)
{
	float left, right;
	fXAxis->GetXAxisPosition(left, right);
	const float width = right - left, step = width / 100;
	_PenUp();
	if (function == nullptr || !(step > 0))
		return;
	for (float offset = 0; offset <= width; offset += step) {
		float x;
		if (!fXAxis->XPosnToVal(left + offset, x)) {
			_PenUp();
			continue;
		}
		float y = function->CalcYFromX(x);
		if (function->MathError()) {
			_PenUp();
			continue;
		}
		PlotTo(x, y);
	}
}

// #pragma mark - mouse

void KGStdGraph::MouseDown(BPoint where)
{
	if (!fSelectEnabled)
		return;
	fSelection = BRect(where, where);
	fTracking = true;
	BeginRectTracking(fSelection, B_TRACK_RECT_CORNER);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void KGStdGraph::MouseMoved(BPoint where, uint32 transit, const BMessage*)
{
	if (fOdometer == nullptr)
		return;
	bool inside = transit == B_INSIDE_VIEW || transit == B_ENTERED_VIEW;
	if (inside && fPlotFrame.Contains(where))
		fOdometer->Update(where);
	else
		fOdometer->Update(BPoint(-1, -1));
}

void KGStdGraph::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	EndRectTracking();
	fTracking = false;
	if (where.x > fSelection.left) {
		fSelection.right = where.x;
	} else {
		fSelection.right = fSelection.left;
		fSelection.left = where.x;
	}
	if (where.y > fSelection.top) {
		fSelection.bottom = where.y;
	} else {
		fSelection.bottom = fSelection.top;
		fSelection.top = where.y;
	}
}
