// String views: text drawn through the view.
#include "platform/interface/BStringView.h"

#include <cmath>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text != nullptr ? text : "")
{
}

void BStringView::AttachedToWindow()
{
	if (Parent() != nullptr) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
}

// The text sits on a baseline one ascent below the top, centred vertically
// when the view is taller than the font.
void BStringView::Draw(BRect)
{
	font_height height;
	GetFontHeight(&height);
	BRect bounds = Bounds();
	float textHeight = height.ascent + height.descent;
	float y = std::floor((bounds.Height() + 1 - textHeight) / 2 + height.ascent) - 1;
	float width = StringWidth(fText.c_str());
	float x = 0;
	if (fAlign == B_ALIGN_RIGHT)
		x = bounds.Width() + 1 - width;
	else if (fAlign == B_ALIGN_CENTER)
		x = std::floor((bounds.Width() + 1 - width) / 2);
	DrawString(fText.c_str(), BPoint(x, y));
}

void BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	*width = std::ceil(StringWidth(fText.c_str()));
	*height = std::ceil(fontHeight.ascent + fontHeight.descent + fontHeight.leading);
}

void BStringView::SetText(const char* text)
{
	fText = text != nullptr ? text : "";
	Invalidate();
}

void BStringView::SetAlignment(alignment flag)
{
	fAlign = flag;
	Invalidate();
}
