// Scroll views: a target with its scroll bars.
#include "platform/interface/BScrollView.h"

#include "platform/interface/BScrollBar.h"

namespace {

// The scroll view's frame: the target's, grown by the bars and the border.
BRect FrameAround(BView* target, bool horizontal, bool vertical, float inset)
{
	// Without a target the frame starts as an empty place at the origin and is grown in the same
	// way.
	BRect frame = target != nullptr ? target->Frame() : BRect(0, 0, 0, 0);
	if (vertical)
		frame.right += scroll_bar_breadth();
	if (horizontal)
		frame.bottom += scroll_bar_breadth();
	// A negative inset grows the frame. A target at (10, 10, 109, 59) with a vertical bar of 16
	// and a border of 1 gives (9, 9, 126, 60).
	frame.InsetBy(-inset, -inset);
	return frame;
}

} // namespace

BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags,
                         bool horizontal, bool vertical, border_style border)
    : BView(FrameAround(target, horizontal, vertical, border == B_NO_BORDER ? 0 : 1), name,
            resizingMode, flags | B_WILL_DRAW),
      fTarget(target), fBorder(border)
{
	float inset = border == B_NO_BORDER ? 0 : 1;
	// The constructor undoes the growth of FrameAround: in that example the inside is (1, 1, 116,
	// 50), the content (1, 1, 100, 50), as large as the target, and the bar (101, 1, 116, 50).
	BRect inside = Bounds().InsetByCopy(inset, inset);
	float breadth = scroll_bar_breadth();
	BRect content = inside;
	if (vertical)
		content.right -= breadth;
	if (horizontal)
		content.bottom -= breadth;
	if (target != nullptr) {
		// Moved before the bars are made, because each bar records the target's place as its
		// origin for scrolling.
		target->MoveTo(content.LeftTop());
		AddChild(target);
	}
	if (vertical) {
		BRect frame(content.right + 1, inside.top, inside.right, content.bottom);
		// The range starts as 0 to 0, so nothing scrolls until the owner calls SetRange.
		fVertical = new BScrollBar(frame, "_VSB_", target, 0, 0, B_VERTICAL);
		AddChild(fVertical);
	}
	if (horizontal) {
		BRect frame(inside.left, content.bottom + 1, content.right, inside.bottom);
		fHorizontal = new BScrollBar(frame, "_HSB_", target, 0, 0, B_HORIZONTAL);
		AddChild(fHorizontal);
	}
}

BScrollBar* BScrollView::ScrollBar(orientation direction) const
{
	return direction == B_VERTICAL ? fVertical : fHorizontal;
}

void BScrollView::Draw(BRect)
{
	if (fBorder == B_NO_BORDER)
		return;
	SetHighColor(fBorder == B_FANCY_BORDER ? rgb_color{152, 152, 152, 255}
	                                       : rgb_color{0, 0, 0, 255});
	StrokeRect(Bounds());
}
