// The coordinate read-out.
#include "graph/KGOdometer.h"

#include <algorithm>

#include "graph/KGAbscissa.h"
#include "graph/KGOrdinate.h"
#include "graph/KGStdGraph.h"
#include "platform/interface/BStringView.h"

namespace {

// Four string views, a caption and a value for each coordinate, are laid out in one row or two.
// ResizeToPreferred takes the number formats from the axes and stores them; Update then uses them
// to turn a graph position into text, so layout has to run again whenever the axes change. Graph
// and odometer point at each other: the constructor attaches, and the destructor clears the
// graph's pointer.
constexpr int kValueTextSize = 32;

// The odometer shows significant digits with their trailing zeros, one more
// than the axis labels show.
void TakeAxisFormat(const KGGraphAxis& axis, ERealFormat* format, int32* precision)
{
	*precision = axis.NumberPrecision() + 1;
	*format = axis.NumberFormat() == eFormatSigTrimmed ? eFormatSignificant : axis.NumberFormat();
}

// Formats the value just as Update will and measures the result in the view's font.
float ValueWidth(const BView* view, float value, ERealFormat format, int32 precision)
{
	char text[kMaxRealText + 1] = "";
	FormatReal(value, format, precision, text);
	return view->StringWidth(text);
}

} // namespace

KGOdometer::KGOdometer(KGStdGraph* graph, BRect frame, bool vertical, const char* name,
                       const char* xCaption, const char* yCaption, uint32 resizingMode,
                       uint32 flags)
    : BView(frame, name, resizingMode, flags), fGraph(graph), fVertical(vertical)
{
	if (fGraph != nullptr)
		fGraph->AttachOdometer(this);
	const uint32 follow = B_FOLLOW_LEFT | B_FOLLOW_TOP;
	fXCaption = new BStringView(frame, "OdoXLabel", xCaption, follow, B_WILL_DRAW);
	fXCaption->SetAlignment(B_ALIGN_RIGHT);
	AddChild(fXCaption);
	fXValue = new BStringView(frame, "OdoXValue", "", follow, B_WILL_DRAW);
	AddChild(fXValue);
	fYCaption = new BStringView(frame, "OdoYLabel", yCaption, follow, B_WILL_DRAW);
	fYCaption->SetAlignment(B_ALIGN_RIGHT);
	AddChild(fYCaption);
	fYValue = new BStringView(frame, "OdoYValue", "", follow, B_WILL_DRAW);
	AddChild(fYValue);
}

KGOdometer::~KGOdometer()
{
	// By now the graph may hold a different odometer, which must stay attached.
	if (fGraph != nullptr && fGraph->Odometer() == this)
		fGraph->AttachOdometer(nullptr);
}

void KGOdometer::ResizeToPreferred()
{
	font_height fh;
	GetFontHeight(&fh);
	const float lh = fh.ascent + fh.descent;
	// Both captions get the wider one's width plus 5 pixels; being right-aligned, they end in the
	// same column, where the values begin.
	const float lw = std::max(StringWidth(fXCaption->Text()), StringWidth(fYCaption->Text())) + 5;
	fXCaption->ResizeTo(lw, lh);
	fYCaption->ResizeTo(lw, lh);

	float vw = StringWidth("0.0");
	if (fGraph != nullptr) {
		// Copies just the KGGraphAxis part of each axis, not the view that draws it.
		KGGraphAxis xAxis(*fGraph->XAxis()), yAxis(*fGraph->YAxis());
		TakeAxisFormat(xAxis, &fXFormat, &fXPrecision);
		TakeAxisFormat(yAxis, &fYFormat, &fYPrecision);
		// One width serves both values: the widest of the four axis ends, so a minus sign on a
		// minimum counts too.
		vw = std::max({ValueWidth(this, xAxis.Max(), fXFormat, fXPrecision),
		               ValueWidth(this, xAxis.Min(), fXFormat, fXPrecision),
		               ValueWidth(this, yAxis.Max(), fYFormat, fYPrecision),
		               ValueWidth(this, yAxis.Min(), fYFormat, fYPrecision)});
	}
	fXValue->ResizeTo(vw, lh);
	fYValue->ResizeTo(vw, lh);

	fXCaption->MoveTo(0, 0);
	fXValue->MoveTo(lw, 0);
	if (fVertical) {
		// With lw 30, vw 40 and lh 12 the vertical form is 70 by 24, and the horizontal one 140 by
		// 12 with the Y caption at 70 and the Y value at 100.
		ResizeTo(lw + vw, 2 * lh);
		fYCaption->MoveTo(0, lh);
		fYValue->MoveTo(lw, lh);
	} else {
		ResizeTo(2 * (lw + vw), lh);
		fYCaption->MoveTo(lw + vw, 0);
		fYValue->MoveTo(2 * lw + vw, 0);
	}
}

void KGOdometer::Update(BPoint where)
{
	char xText[kValueTextSize] = "", yText[kValueTextSize] = "";
	float x, y;
	// x and y start unset and are read only after a true result; otherwise both texts stay empty
	// and blank the views.
	if (fGraph != nullptr && fGraph->PosnToValue(where, x, y)) {
		FormatReal(x, fXFormat, fXPrecision, xText);
		FormatReal(y, fYFormat, fYPrecision, yText);
	}
	fXValue->SetText(xText);
	fYValue->SetText(yText);
}

const char* KGOdometer::XText() const
{
	return fXValue->Text();
}

const char* KGOdometer::YText() const
{
	return fYValue->Text();
}

void KGOdometer::SetHighColor(rgb_color color)
{
	// The qualified call reaches the base class; an unqualified one would call this override again
	// without end.
	BView::SetHighColor(color);
	for (BStringView* view : {fXCaption, fXValue, fYCaption, fYValue})
		view->SetHighColor(color);
}

void KGOdometer::SetLowColor(rgb_color color)
{
	BView::SetLowColor(color);
	for (BStringView* view : {fXCaption, fXValue, fYCaption, fYValue})
		view->SetLowColor(color);
}

void KGOdometer::SetViewColor(rgb_color color)
{
	BView::SetViewColor(color);
	for (BStringView* view : {fXCaption, fXValue, fYCaption, fYValue})
		view->SetViewColor(color);
}
