// BScrollView: a view holding a target view with scroll bars beside it (and a
// one-pixel border unless B_NO_BORDER). Built around the target: it takes the
// target's place and size, grown by the bars and the border, and the target
// moves inside it. The bars scroll the target (see BScrollBar); the owner
// sets their range and proportion as the target's size changes.
#pragma once

#include "platform/interface/BView.h"

class BScrollBar;

enum border_style
{
	B_PLAIN_BORDER,
	B_FANCY_BORDER,
	B_NO_BORDER,
};

class BScrollView : public BView
{
public:
	BScrollView(const char* name, BView* target, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	            uint32 flags = 0, bool horizontal = false, bool vertical = false,
	            border_style border = B_FANCY_BORDER);

	// nullptr for a direction without a bar.
	BScrollBar* ScrollBar(orientation direction) const;
	BView* Target() const { return fTarget; }

	void Draw(BRect updateRect) override;

private:
	BView* fTarget;
	BScrollBar* fVertical = nullptr;
	BScrollBar* fHorizontal = nullptr;
	border_style fBorder;
};
