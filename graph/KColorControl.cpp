// The eight-colour control.
#include "graph/KColorControl.h"

#include <cmath>

#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"
#include "services/AppServices.h"

namespace {

// Lets the user pick one of eight colours from small swatches beside a large one that shows the
// current value. Palette and swatch arrays share the indices 1 to 8; index 0 is filler here but
// the large swatch there. A press is tracked from MouseDown through MouseMoved, and only a release
// on the same swatch changes the value.
constexpr rgb_color kPalette[9] = {
    {0, 0, 0, 0},   {255, 255, 255, 0}, {0, 0, 0, 0},     {255, 0, 0, 0},   {0, 255, 0, 0},
    {0, 0, 255, 0}, {0, 255, 255, 0},   {255, 0, 255, 0}, {255, 255, 0, 0},
};

constexpr rgb_color kWhite = {255, 255, 255, 0};
constexpr rgb_color kBlack = {0, 0, 0, 0};

} // namespace

KColorControl::KColorControl(BRect frame, const char* name, const char* label, BMessage* message)
    : BControl(frame, name, label, message, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
{
	BControl::SetValue(int32(ColorToValue(kBlack)));
}

rgb_color KColorControl::PaletteColor(int32 index)
{
	return index >= 1 && index <= 8 ? kPalette[index] : kBlack;
}

rgb_color KColorControl::ColorValue() const
{
	return ValueToColor(Value());
}

void KColorControl::SetDefaultColor(rgb_color color)
{
	LooperLock lock(Window());
	SetValue(int32(ColorToValue(color)));
}

int16 KColorControl::InRect(BPoint point) const
{
	// Starts at 1, so a press on the large swatch counts as a miss.
	for (int16 i = 1; i <= 8; i++)
		if (fSwatch[i].Contains(point))
			return i;
	return -1;
}

// s = ascent + descent + 4, rounded, made even by dropping one, and at least 20.
void KColorControl::_Measure(float* size, float* labelWidth) const
{
	font_height height;
	GetFontHeight(&height);
	*labelWidth = Label() != nullptr ? StringWidth(Label()) + 4 : 0;
	int32 s = int32(height.ascent + height.descent + 4 + 0.5f);
	// An even size gives whole-numbered halves for the two rows of small swatches.
	if (s % 2 != 0)
		s--;
	*size = float(std::max(s, int32(20)));
}

void KColorControl::GetPreferredSize(float* width, float* height)
{
	float s, lw;
	_Measure(&s, &lw);
	*width = 3 * s + lw + 6 + 3;
	*height = s + 1;
}

void KColorControl::ResizeToPreferred()
{
	font_height height;
	GetFontHeight(&height);
	float s, lw;
	_Measure(&s, &lw);
	fCaptionPen.Set(2, height.ascent + 1);
	// The minimum height applies here, so the caption is centred instead: ascent 10 in a height of
	// 20 puts the baseline at 15.
	if (int32(height.ascent + height.descent + 4 + 0.5f) < 20)
		fCaptionPen.y = s / 2 + height.ascent / 2;
	ResizeTo(3 * s + lw + 6 + 3, s + 1);

	float h = s / 2;
	// With s = 20 and no label, the large swatch spans x 4 to 24, the small ones 25 to 35 up to 58
	// to 68, and the frame ends at 69, the width set above.
	fSwatch[0].Set(lw + 4, 1, lw + 4 + s, s);
	fSwatch[1].Set(fSwatch[0].right + 1, 1, fSwatch[0].right + h + 1, h);
	for (int32 i = 2; i <= 4; i++)
		fSwatch[i] = fSwatch[i - 1].OffsetByCopy(h + 1, 0);
	fSwatch[5] = fSwatch[1].OffsetByCopy(0, h);
	for (int32 i = 6; i <= 8; i++)
		fSwatch[i] = fSwatch[i - 1].OffsetByCopy(h + 1, 0);
	fFrameRect.Set(fSwatch[0].left, fSwatch[0].top, fSwatch[8].right, fSwatch[8].bottom);
	fFrameRect.InsetBy(-1, -1);
	fLaidOut = true;
}

void KColorControl::Draw(BRect)
{
	// Layout runs once by itself; after a font or label change ResizeToPreferred must be called
	// again.
	if (!fLaidOut)
		ResizeToPreferred();
	if (Label() != nullptr)
		DrawString(Label(), fCaptionPen);
	for (int32 i = 1; i <= 8; i++) {
		SetHighColor(kPalette[i]);
		FillRect(fSwatch[i]);
	}
	SetHighColor(ColorValue());
	FillRect(fSwatch[0]);
	SetHighColor(kWhite);
	StrokeRect(fSwatch[0]);
	SetHighColor(kBlack);
	StrokeRect(fFrameRect);
}

void KColorControl::_OutlineSwatch(int16 index, rgb_color color)
{
	SetHighColor(color);
	StrokeRect(fSwatch[index]);
	SetHighColor(kBlack);
}

void KColorControl::MouseDown(BPoint where)
{
	int16 index = InRect(where);
	if (!IsEnabled() || index < 1)
		return;
	fPressed = index;
	_OutlineSwatch(index, kWhite);
	fHighlighted = true;
	fTracking = true;
	// Keeps pointer events coming when the mouse leaves the view, so the release that ends
	// tracking arrives.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void KColorControl::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fTracking)
		return;
	// Off the swatches InRect gives -1, which never equals a pressed index.
	bool inPressed = InRect(where) == fPressed;
	if (!inPressed && fHighlighted) {
		_OutlineSwatch(fPressed, kPalette[fPressed]);
		fHighlighted = false;
	} else if (inPressed && !fHighlighted) {
		_OutlineSwatch(fPressed, kWhite);
		fHighlighted = true;
	}
}

void KColorControl::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	fTracking = false;
	if (InRect(where) == fPressed) {
		// Set before Invoke, so a target that reads the control finds the new colour.
		SetValue(int32(ColorToValue(kPalette[fPressed])));
		if (IsEnabled())
			Invoke();
	}
	if (fHighlighted) {
		_OutlineSwatch(fPressed, kPalette[fPressed]);
		fHighlighted = false;
	}
}
