// The Y axis view.
#include "graph/KGOrdinate.h"

#include <algorithm>

#include "graph/AxisLabelText.h"
#include "graph/AxisTicks.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"

// Maps values to pixels along a vertical axis and draws its line, ticks and labels. SizeAxisTo
// sets the scale and size, then MoveYOriginTo places the view; both store the end pixels in the
// parent's coordinates, which the conversions use. Draw works in the view's own coordinates with
// the same scale. Pixels grow downwards, so the minimum has the larger pixel.
KGOrdinate::KGOrdinate(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : KGGraphAxis(), BView(frame, name, resizingMode, flags)
{
	// The two axis views overlap at the plot area's corner; neither may hide
	// the other's ticks there.
	SetViewColor(B_TRANSPARENT_COLOR);
}

KGOrdinate::~KGOrdinate() = default;

void KGOrdinate::GetYMargins(float& top, float& bottom, float& width)
{
	// Comes first because MakeLabel formats with this precision, and the width depends on its
	// result.
	fLabelPrecision = AxisLabelPrecision(*this);
	LooperLock lock(Window());
	font_height fh;
	GetFontHeight(&fh);
	fHalfFontHeight = (fh.ascent + fh.descent) / 2;
	fLeading = fTrailing = fHalfFontHeight;
	char text[kAxisLabelSize];
	float widest = std::max(MakeLabel(Min(), text), MakeLabel(Max(), text));
	// Tick, pen, gap and widest end label: with a pen of 2 and a label of 30 this gives 44.
	width = 9 + fPenSize + 3 + widest;
	top = fLeading;
	bottom = fTrailing;
}

void KGOrdinate::SizeAxisTo(float length)
{
	LooperLock lock(Window());
	float top, bottom, width;
	GetYMargins(top, bottom, width);
	fXformMin = XformTo(Min());
	// Pixels per transformed unit: transformed ends 0 and 10 over 200 pixels give 20.
	fScale = length / (XformTo(Max()) - fXformMin);
	ResizeTo(width, length + fLeading + fTrailing);
	fFirstPixel = Frame().bottom - fTrailing;
	fLastPixel = Frame().top + fLeading;
	fTickBase = Bounds().Width();
	fTickLength = -9;
	fLabelPosition = fTickBase - 9;
	font_height fh;
	GetFontHeight(&fh);
	fHalfFontHeight = (fh.ascent + fh.descent) / 2;
	fBaselineOffset = (fh.ascent + fh.descent) / 5;
}

void KGOrdinate::MoveYOriginTo(BPoint origin)
{
	LooperLock lock(Window());
	float axisLength = fFirstPixel - fLastPixel;
	MoveTo(origin.x - Bounds().Width(), origin.y - (axisLength + fLeading) + fPenSize / 4 + 1);
	// The frame has moved, so the end pixels are taken again; the old ones would convert for the
	// previous place.
	fFirstPixel = Frame().bottom - fTrailing;
	fLastPixel = Frame().top + fLeading;
}

void KGOrdinate::GetYAxisPosition(float& bottom, float& top) const
{
	bottom = fFirstPixel;
	top = fLastPixel;
}

bool KGOrdinate::YPosnToVal(float pixel, float& value)
{
	if (pixel <= fLastPixel) {
		value = Max();
		return false;
	}
	if (pixel >= fFirstPixel) {
		value = Min();
		return false;
	}
	// Inverse of ValToYPosn: with fFirstPixel 210, fScale 20 and fXformMin 0, pixel 110 gives the
	// transformed value 5.
	value = XformFrom((fFirstPixel - pixel) / fScale + fXformMin);
	return true;
}

float KGOrdinate::MakeLabel(float value, char* text)
{
	FormatAxisLabel(value, NumberFormat(), std::max<int>(fLabelPrecision, NumberPrecision()), text);
	return StringWidth(text);
}

void KGOrdinate::LabelTic(float pixel, float value)
{
	char text[kAxisLabelSize];
	float width = MakeLabel(value, text);
	// For a font height of 12, a label at 100 sets fLastLabel to 97.6, so the next needs a pixel
	// below 91.6. The negated tests also reject NaN.
	if (!(pixel - fHalfFontHeight > fLabelLimit) || !(pixel + fHalfFontHeight < fLastLabel))
		return;
	DrawString(text, BPoint(fLabelPosition - (3 + width), pixel + fBaselineOffset));
	fLastLabel = pixel - fBaselineOffset;
}

void KGOrdinate::Draw(BRect)
{
	fLabelPrecision = AxisLabelPrecision(*this);
	const float bottom = Bounds().Height() - fTrailing, top = fLeading;
	const float lineX = fTickBase - fPenSize / 2;
	SetPenSize(fPenSize);
	StrokeLine(BPoint(lineX, bottom), BPoint(lineX, top));
	// Each pass starts with open limits; the last label of an earlier pass would otherwise
	// suppress the lower ones.
	fLabelLimit = -9999;
	fLastLabel = 9999;
	// Closes the line at the maximum even where no major tick falls.
	StrokeLine(BPoint(lineX, top), BPoint(fTickBase + fTickLength, top));

	auto position = [this, bottom](float v) { return bottom - (XformTo(v) - fXformMin) * fScale; };
	WalkAxisTicks(
	    *this,
	    [&](float v) {
		    SetPenSize(fPenSize / 2);
		    float y = position(v);
		    StrokeLine(BPoint(fTickBase, y), BPoint(fTickBase + fTickLength / 2, y));
	    },
	    [&](float v) {
		    SetPenSize(fPenSize);
		    float y = position(v);
		    StrokeLine(BPoint(fTickBase, y), BPoint(fTickBase + fTickLength, y));
		    LabelTic(y, v);
	    });
}
