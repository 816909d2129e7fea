// KColorControl: a caption, the current colour and a palette of eight colours
// in two rows of four. Clicking a palette swatch makes its colour the value
// (packed by ColorToValue) and sends the control's message.
//
// Layout, with s the swatch height (at least 20) and lw the caption's room:
//
//     Caption  [current ][1][2][3][4]
//              [ colour ][5][6][7][8]
//
// the control is 3·s + lw + 9 wide and s + 1 high.
#pragma once

#include "platform/interface/BControl.h"

class KColorControl : public BControl
{
public:
	KColorControl(BRect frame, const char* name, const char* label, BMessage* message);

	rgb_color ColorValue() const;
	// Sets the value without sending anything; locks the window itself.
	void SetDefaultColor(rgb_color color);
	// The palette swatch (1 … 8) under `point`, or -1; the current-colour
	// swatch is never hit.
	int16 InRect(BPoint point) const;
	BRect SwatchFrame(int32 index) const { return fSwatch[index]; }

	void ResizeToPreferred() override;
	void GetPreferredSize(float* width, float* height) override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;

	static rgb_color PaletteColor(int32 index);

private:
	// The swatch size and the caption's room for the current font and label.
	void _Measure(float* size, float* labelWidth) const;
	void _OutlineSwatch(int16 index, rgb_color color);

	BRect fSwatch[9];
	BRect fFrameRect;
	BPoint fCaptionPen;
	int16 fPressed = -1;
	bool fTracking = false;
	bool fHighlighted = false;
	bool fLaidOut = false;
};
