// The standard graph: layout, conversions, plotting and the mouse.
#include "graph/KGStdGraph.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <vector>

#include "graph/KGAbscissa.h"
#include "graph/KGAbscissaLabel.h"
#include "graph/KGOdometer.h"
#include "graph/KGOrdinate.h"
#include "graph/KGOrdinateLabel.h"
#include "graph/KMFunctBase.h"
#include "graph/UGraph_Util.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/ShapeSpans.h"
#include "platform/interface/ShapeStamps.h"
#include "platform/support/Parallel.h"

namespace {

constexpr uint32 kChildFlags = B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE;
constexpr rgb_color kBlack = {0, 0, 0, 255};

// Every value without a shape of its own draws the outlined square.
EPlotMark KnownMark(EPlotMark mark)
{
	return mark >= eMarkNone && mark <= eMarkFilledLargeCircle ? mark : eMarkDot;
}

// Half the side of the box a mark is drawn in (see _DrawMark).
int32 MarkReach(EPlotMark mark)
{
	switch (mark) {
	case eMarkSuppressedBox:
		return 3;
	case eMarkLargeCircle:
	case eMarkFilledLargeCircle:
		return 4;
	default:
		return 2;
	}
}

// A mark lights the same pixels about its centre pixel wherever it lies, but
// where rounding the ends of its box in floats gives a box a pixel larger or
// smaller than the centre's: a coordinate a hair below a half pixel whose box
// end crosses a power of two (510.49997 + 2 rounds to 512.5). Such a point,
// one in millions, has its mark drawn for itself.
bool IsRegular(float px, float py, int32 reach)
{
	const int32 cx = RoundToPixel(px), cy = RoundToPixel(py);
	return RoundToPixel(px - float(reach)) == cx - reach &&
	       RoundToPixel(px + float(reach)) == cx + reach &&
	       RoundToPixel(py - float(reach)) == cy - reach &&
	       RoundToPixel(py + float(reach)) == cy + reach;
}

// What a point of a PlotPoints leaves in place of a copy of its mark's shape.
enum : int32
{
	kNotDrawn = -1,
	kOffAxes = -2,
	kNoMark = -3,
	// Its mark is captured for it before its block is stamped.
	kIrregular = -4,
};

// Points placed at once: a block of them fills some twenty megabytes, few
// enough blocks that handing each out costs little.
constexpr long kStampBlock = 1 << 21;
// Fewer points than this per slice do not pay for a task of their own.
constexpr long kStampGrain = 1 << 14;
// Each slice keeps a word for every pixel of the plot: more of them would
// cost memory for little more speed.
constexpr long kMostStampSlices = 8;
// Where a mark's shape is captured: a centre on a whole pixel, a scratch
// image wide enough for the largest mark.
constexpr int32 kShapeCentre = 8;
constexpr int32 kShapeReach = 5;

// What one slice of a block of points leaves to be stamped: its copies from
// its last point to its first, those whose shape is captured for them (where
// in the copies, which point), the last point it shows (−1 for none), and per
// pixel the shape anchored there last in its walk, tagged with the block.
struct SStampSlice
{
	struct SIrregular
	{
		size_t position;
		long index;
	};
	std::vector<ShapeStamps::SCopy> copies;
	std::vector<SIrregular> irregular;
	long lastShown = -1;
	std::vector<uint32> latest;
};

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
	LooperLock lock(Window());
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
	LooperLock lock(Window());
	if (!lock.IsLocked())
		return;
	fNeedsFrame = true;
	Invalidate();
	fXAxis->Invalidate();
	fYAxis->Invalidate();
}

void KGStdGraph::Refresh()
{
	LooperLock lock(Window());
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
		LooperLock lock(Window());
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
		LooperLock lock(Window());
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
	case eMarkSuppressedBox:
		StrokeRect(box(3));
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

void KGStdGraph::DrawMarkAt(BPoint centre, EPlotMark mark, rgb_color color)
{
	const EPlotMark plotMark = fPlotMark;
	fPlotMark = KnownMark(mark);
	SetHighColor(color);
	_DrawMark(centre.x, centre.y);
	fPlotMark = plotMark;
}

void KGStdGraph::PlotPoints(long count, const PlotPointSource& source)
{
	const EPlotMark mark = fPlotMark;
	const rgb_color color = fPlotColor;
	ShapeStamps stamps(this);
	if (stamps.IsValid())
		_StampEach(count, source, &stamps);
	else
		_PlotEach(count, source);
	fPlotMark = mark;
	fPlotColor = color;
}

void KGStdGraph::_PlotEach(long count, const PlotPointSource& source)
{
	for (long index = 0; index < count; index++) {
		SPlotPoint point;
		if (!source(index, &point))
			continue;
		fPlotMark = point.mark;
		fPlotColor = point.color;
		KGStdGraph::PlotPoint(point.x, point.y);
	}
}

// The blocks of points go from the last to the first, each under the ones
// stamped before it; a block is read and placed in parallel (the axes convert
// on any thread while they are linear), a slice of it to each task. A copy
// that a later copy of the same shape on the same pixel hides is dropped
// before it is stamped: the later one lights every pixel it would, whatever
// its colour. The later copies are those of the blocks stamped already (a mask
// of the shapes anchored on each pixel) and the slice's own after it (the last
// shape anchored on each pixel, walking the slice from its end). Over millions of points on a
// plot of a few hundred thousand pixels nearly every copy is dropped so.
void KGStdGraph::_StampEach(long count, const PlotPointSource& source, ShapeStamps* stamps)
{
	int32 shapes[eMarkFilledLargeCircle - eMarkNone + 1];
	for (int32 mark = eMarkNone; mark <= eMarkFilledLargeCircle; mark++) {
		fPlotMark = EPlotMark(mark);
		shapes[mark - eMarkNone] =
		    stamps->CaptureShape(kShapeCentre, kShapeCentre, kShapeReach,
		                         [this] { _DrawMark(kShapeCentre, kShapeCentre); });
	}
	// Where point `index` lies, or false off the axes; the pixel of its mark's
	// centre.
	auto placed = [this, &source](long index, SPlotPoint& point, float& px, float& py) {
		return source(index, &point) && fXAxis->ValToXPosn(point.x, px) &&
		       fYAxis->ValToYPosn(point.y, py);
	};
	const int32 width = stamps->Width(), height = stamps->Height();
	std::vector<uint64> stamped(size_t(width) * size_t(height), 0);
	const long grain = fXAxis->IsLinear() && fYAxis->IsLinear() ? kStampGrain : LONG_MAX;
	const long sliceCount =
	    std::clamp<long>(std::min(count, kStampBlock) / std::min(grain, kStampBlock), 1,
	                     std::min<long>(ParallelThreads(), kMostStampSlices));
	std::vector<SStampSlice> slices(static_cast<size_t>(sliceCount));
	std::atomic<bool> inside = false;
	uint32 generation = 0;

	// Slice `s` of the block begin … end − 1, from its last point to its first.
	auto placeSlice = [&](long s, long begin, long end) {
		SStampSlice& slice = slices[size_t(s)];
		slice.copies.clear();
		slice.irregular.clear();
		slice.lastShown = -1;
		if (slice.latest.empty())
			slice.latest.assign(size_t(width) * size_t(height), 0);
		const long from = begin + (end - begin) * s / sliceCount;
		const long to = begin + (end - begin) * (s + 1) / sliceCount;
		bool any = false;
		for (long index = to; index-- > from;) {
			SPlotPoint point;
			if (!source(index, &point))
				continue;
			if (slice.lastShown < 0)
				slice.lastShown = index;
			float px, py;
			if (!fXAxis->ValToXPosn(point.x, px) || !fYAxis->ValToYPosn(point.y, py))
				continue;
			any = true;
			const EPlotMark mark = KnownMark(point.mark);
			if (mark == eMarkNone)
				continue;
			ShapeStamps::SCopy copy = {shapes[mark - eMarkNone], point.color,
			                           int16(RoundToPixel(px)), int16(RoundToPixel(py))};
			if (!IsRegular(px, py, MarkReach(mark))) {
				copy.shape = kIrregular;
				slice.irregular.push_back({slice.copies.size(), index});
				slice.copies.push_back(copy);
				continue;
			}
			if (copy.x >= 0 && copy.x < width && copy.y >= 0 && copy.y < height) {
				const size_t pixel = size_t(copy.y) * size_t(width) + size_t(copy.x);
				const uint32 shape = uint32(copy.shape);
				if (shape < 64 && (stamped[pixel] >> shape & 1) != 0)
					continue;
				const uint32 tagged = generation << 8 | shape;
				if (shape < 255 && slice.latest[pixel] == tagged)
					continue;
				slice.latest[pixel] = tagged;
			}
			slice.copies.push_back(copy);
		}
		if (any && !inside.load(std::memory_order_relaxed))
			inside.store(true, std::memory_order_relaxed);
	};

	std::vector<ShapeStamps::SCopy> block;
	bool penPlaced = false;
	for (long end = count; end > 0; end -= kStampBlock) {
		const long begin = std::max(0L, end - kStampBlock);
		// A new generation makes every slice's last shapes stale; they are
		// cleared when it would wrap.
		if (++generation == 1u << 24) {
			generation = 1;
			for (SStampSlice& slice : slices)
				std::fill(slice.latest.begin(), slice.latest.end(), 0);
		}
		// Off linear axes there is one slice, placed on the calling thread.
		ParallelForEach(size_t(sliceCount), [&](size_t s) { placeSlice(long(s), begin, end); });
		// The slices' copies in the order of their points, each slice's walk
		// turned round; the irregular ones get a shape of their own.
		block.clear();
		for (SStampSlice& slice : slices) {
			for (const SStampSlice::SIrregular& one : slice.irregular) {
				SPlotPoint point;
				float px, py;
				placed(one.index, point, px, py);
				ShapeStamps::SCopy& copy = slice.copies[one.position];
				fPlotMark = KnownMark(point.mark);
				copy.shape =
				    stamps->CaptureShape(copy.x, copy.y, kShapeReach, [&] { _DrawMark(px, py); });
			}
			block.insert(block.end(), slice.copies.rbegin(), slice.copies.rend());
		}
		// The pen ends where PlotPoint on the last point leaves it.
		for (long s = sliceCount; s-- > 0 && !penPlaced;) {
			if (slices[size_t(s)].lastShown < 0)
				continue;
			penPlaced = true;
			SPlotPoint point;
			if (!placed(slices[size_t(s)].lastShown, point, fPenX, fPenY))
				_PenUp();
		}
		stamps->Stamp(block.data(), block.size());
		for (const ShapeStamps::SCopy& copy : block) {
			if (copy.x < 0 || copy.x >= width || copy.y < 0 || copy.y >= height)
				continue;
			if (copy.shape >= 0 && copy.shape < 64)
				stamped[size_t(copy.y) * size_t(width) + size_t(copy.x)] |= uint64(1) << copy.shape;
		}
	}
	if (inside)
		SetHighColor(kBlack);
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
