// The X axis view.
#include "graph/KGAbscissa.h"

#include <algorithm>

#include "graph/AxisLabelText.h"
#include "graph/AxisTicks.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"

// Lays out and draws a horizontal axis and converts pixels back to values. GetXMargins measures
// the end labels and stores their half widths. SizeAxisTo calls it and derives the scale and both
// end pixels from the result, and MoveXOriginTo places the view and updates those pixels.
// XPosnToVal then works in the parent's coordinates, while Draw works in the view's own, starting
// at the leading margin.
KGAbscissa::KGAbscissa(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : KGGraphAxis(), BView(frame, name, resizingMode, flags)
{
	// The two axis views overlap at the plot area's corner; neither may hide
	// the other's ticks there.
	SetViewColor(B_TRANSPARENT_COLOR);
}

KGAbscissa::~KGAbscissa() = default;

void KGAbscissa::GetXMargins(float& left, float& right, float& height)
{
	// The precision has to be set before the two MakeLabel calls below, which format with it;
	// otherwise the margins would be measured on different texts from those drawn.
	fLabelPrecision = AxisLabelPrecision(*this);
	fLabelGap = StringWidth("M");
	font_height fh;
	GetFontHeight(&fh);
	height = fh.ascent + fh.descent + 3;
	char text[kAxisLabelSize];
	fLeading = MakeLabel(Min(), text);
	fTrailing = MakeLabel(Max(), text);
	height = 9 + fPenSize + height;
	left = fLeading;
	right = fTrailing + 2;
}

void KGAbscissa::SizeAxisTo(float length)
{
	LooperLock lock(Window());
	float left, right, height;
	GetXMargins(left, right, height);
	fXformMin = XformTo(Min());
	// Pixels per transformed unit: on a base 10 axis from 1 to 1000 with a length of 300, the
	// transformed span is 3 and each decade gets 100 pixels. The division relies on the axis model
	// keeping maximum and minimum apart.
	fScale = length / (XformTo(Max()) - fXformMin);
	ResizeTo(length + fLeading + fTrailing, height);
	fFirstPixel = Frame().left + fLeading;
	fLastPixel = Frame().right - fTrailing;
	font_height fh;
	GetFontHeight(&fh);
	fTickBase = 0;
	fTickLength = 9;
	fLabelPosition = 0 + 9 + 3 + fh.ascent;
}

void KGAbscissa::MoveXOriginTo(BPoint origin)
{
	LooperLock lock(Window());
	MoveTo(origin.x - fPenSize / 4 - fLeading - 1, origin.y);
	// The end pixels are in the parent's coordinates, so each move must recompute them; the scale
	// depends on the length alone and stays.
	fFirstPixel = Frame().left + fLeading;
	fLastPixel = Frame().right - fTrailing;
}

void KGAbscissa::GetXAxisPosition(float& left, float& right) const
{
	left = fFirstPixel;
	right = fLastPixel;
}

bool KGAbscissa::XPosnToVal(float pixel, float& value)
{
	if (pixel > fLastPixel) {
		value = Max();
		return false;
	}
	if (pixel < fFirstPixel) {
		value = Min();
		return false;
	}
	// The inverse of ValToXPosn. On a linear axis from 0 to 100 with a length of 500 the scale is
	// 5, so 250 pixels past the first pixel gives 50.
	value = XformFrom((pixel - fFirstPixel) / fScale + fXformMin);
	return true;
}

float KGAbscissa::MakeLabel(float value, char* text)
{
	FormatAxisLabel(value, NumberFormat(), std::max<int>(fLabelPrecision, NumberPrecision()), text);
	return StringWidth(text) / 2;
}

void KGAbscissa::LabelTic(float pixel, float value)
{
	char text[kAxisLabelSize];
	float halfWidth = MakeLabel(value, text);
	// The negated comparisons also reject a NaN position. With a gap of 8, a label centred at 100
	// with half width 10 sets fLastLabel to 118, and the next label must start beyond that. This
	// relies on ticks arriving from left to right.
	if (!(pixel + halfWidth < fLabelLimit) || !(pixel - halfWidth > fLastLabel))
		return;
	DrawString(text, BPoint(pixel - halfWidth, fLabelPosition));
	fLastLabel = pixel + halfWidth + fLabelGap;
}

void KGAbscissa::Draw(BRect)
{
	fLabelPrecision = AxisLabelPrecision(*this);
	const float left = fLeading, right = Bounds().Width() - fTrailing;
	SetPenSize(fPenSize);
	StrokeLine(BPoint(left, fTickBase + fPenSize / 2), BPoint(right, fTickBase + fPenSize / 2));
	fLabelLimit = 9999;
	// Each drawing starts afresh: a value left from the previous one would suppress the first
	// labels.
	fLastLabel = -9999;
	// The end tick is drawn here because the maximum need not fall on a multiple of the interval.
	StrokeLine(BPoint(right, fTickBase), BPoint(right, fTickBase + fTickLength));

	auto position = [this, left](float v) { return (XformTo(v) - fXformMin) * fScale + left; };
	WalkAxisTicks(
	    *this,
	    [&](float v) {
		    SetPenSize(fPenSize / 2);
		    float x = position(v);
		    StrokeLine(BPoint(x, fTickBase), BPoint(x, fTickBase + fTickLength / 2));
	    },
	    [&](float v) {
		    SetPenSize(fPenSize);
		    float x = position(v);
		    StrokeLine(BPoint(x, fTickBase), BPoint(x, fTickBase + fTickLength));
		    LabelTic(x, v);
	    });
}
