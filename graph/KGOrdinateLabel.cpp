// The Y axis caption.
#include "graph/KGOrdinateLabel.h"

// Turns the font once at construction, so that Draw only has to find the starting point of the
// upward text.
KGOrdinateLabel::KGOrdinateLabel(BRect frame, const char* name, const char* text,
                                 uint32 resizingMode, uint32 flags)
    : BStringView(frame, name, text, resizingMode, flags)
{
	BFont font;
	GetFont(&font);
	font.SetRotation(90);
	SetFont(&font);
}

void KGOrdinateLabel::Draw(BRect)
{
	BRect b = Bounds();
	float width = StringWidth(Text());
	font_height fh;
	GetFontHeight(&fh);
	// A text 40 long in a height of 100 starts 30 above the bottom.
	MovePenTo(fh.ascent, b.bottom - (b.bottom - b.top - width) / 2);
	DrawString(Text());
}
