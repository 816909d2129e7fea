// KGOrdinate: the Y axis of the standard graph, an axis model that is also the
// view drawing it left of the plot area, ticks pointing left and labels
// right-aligned before them. The margins above and below are half the font
// height; a label that would overlap the one below is left out, its tick drawn.
#pragma once

#include "graph/KGGraphAxis.h"
#include "platform/interface/BView.h"

class KGOrdinate : public KGGraphAxis, public BView
{
public:
	KGOrdinate(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	~KGOrdinate() override;

	void Draw(BRect updateRect) override;

	// The room above the top tick, below the bottom one, and the view's width.
	// Locks the window.
	void GetYMargins(float& top, float& bottom, float& width);
	// Sizes the view for an axis `length` pixels long; locks the window.
	void SizeAxisTo(float length);
	// Puts the view left of the plot area whose bottom-left corner is
	// `origin`; the minimum then sits at origin.y + pen size / 4 + 1 and the
	// view ends at origin.x. Locks the window.
	void MoveYOriginTo(BPoint origin);
	// The pixels of the minimum (bottom) and the maximum (top).
	void GetYAxisPosition(float& bottom, float& top) const;

	// The pixel of a value inside [minimum, maximum]; false with 0 outside.
	// Inline: a plot converts every one of millions of points.
	bool ValToYPosn(float value, float& pixel) const
	{
		if (!(Min() <= value && value <= Max())) {
			pixel = 0;
			return false;
		}
		pixel = fFirstPixel - (Transformed(value) - fXformMin) * fScale;
		return true;
	}
	// The value at a pixel; both end pixels count as outside: the nearer end
	// of the span is stored and the result is false.
	bool YPosnToVal(float pixel, float& value);

	// Writes the label of `value` (kAxisLabelSize bytes) and returns its width.
	float MakeLabel(float value, char* text);
	// Draws the label of the major tick at `pixel` unless it would overlap.
	void LabelTic(float pixel, float value);

private:
	float fXformMin = 0;
	float fScale = 1;
	float fLeading = 0;
	float fTrailing = 0;
	float fFirstPixel = 0;
	float fLastPixel = 0;
	float fPenSize = 2;
	float fLabelLimit = -9999;
	float fLastLabel = 9999;
	float fHalfFontHeight = 0;
	float fBaselineOffset = 0;
	float fTickBase = 0;
	float fTickLength = -9;
	float fLabelPosition = 0;
	// The axis' precision, or more where neighbouring labels would read the same.
	int fLabelPrecision = 0;
};
