// KGAbscissa: the X axis of the standard graph, an axis model that is also the
// view drawing it below the plot area: the axis line, major ticks with their
// labels and minor ticks, on a linear or logarithmic scale.
//
// Geometry, in the graph's coordinates once the graph has laid it out:
//
//     |<-leading->|<---------- length ---------->|<-trailing->|
//                 first pixel (minimum)      last pixel (maximum)
//
// the margins being half the widths of the minimum's and maximum's labels
// (the trailing one 2 pixels more). A label that would touch the previous one
// is left out; its tick is still drawn.
#pragma once

#include "graph/KGGraphAxis.h"
#include "platform/interface/BView.h"

class KGAbscissa : public KGGraphAxis, public BView
{
public:
	KGAbscissa(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	~KGAbscissa() override;

	void Draw(BRect updateRect) override;

	// The room left of the first tick, right of the last one, and the view's height.
	void GetXMargins(float& left, float& right, float& height);
	// Sizes the view for an axis `length` pixels long; locks the window.
	void SizeAxisTo(float length);
	// Puts the view below the plot area whose bottom-left corner is `origin`;
	// the minimum then sits at origin.x − pen size / 4 − 1. Locks the window.
	void MoveXOriginTo(BPoint origin);
	void GetXAxisPosition(float& left, float& right) const;

	// The pixel of a value inside [minimum, maximum]; false with 0 outside.
	// Inline: a plot converts every one of millions of points.
	bool ValToXPosn(float value, float& pixel) const
	{
		if (!(Min() <= value && value <= Max())) {
			pixel = 0;
			return false;
		}
		pixel = (Transformed(value) - fXformMin) * fScale + fFirstPixel;
		return true;
	}
	// The value at a pixel; both end pixels are inside. Outside, the nearer end
	// of the span is stored and the result is false.
	bool XPosnToVal(float pixel, float& value);

	// Writes the label of `value` (kAxisLabelSize bytes) and returns half its width.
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
	float fLabelLimit = 9999;
	float fLastLabel = -9999;
	float fLabelGap = 0;
	float fTickBase = 0;
	float fTickLength = 9;
	float fLabelPosition = 0;
	// The axis' precision, or more where neighbouring labels would read the same.
	int fLabelPrecision = 0;
};
