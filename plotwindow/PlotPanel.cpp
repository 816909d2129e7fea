// The stack of set boxes.
#include "PlotPanel.h"

#include "WindowLock.h"

// Keeps a column of boxes. AddBox appends one and lays the whole column out again through
// ResizeToPreferred; GetPreferredSize reads the last box's frame, so it relies on that layout
// having run.
PlotPanel::PlotPanel(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags)
{
}

void PlotPanel::AddBox(BView* box)
{
	WindowLock lock(this);
	fBoxes.push_back(box);
	AddChild(box);
	ResizeToPreferred();
}

BView* PlotPanel::Box(long index) const
{
	if (index < 0 || index >= CountDisplays())
		return nullptr;
	return fBoxes[size_t(index)];
}

void PlotPanel::ResizeToPreferred()
{
	float y = 5, width = 0;
	// Boxes 40 and 60 high go to 5 and 50, and the panel ends at 115. The last box sets the width.
	for (BView* box : fBoxes) {
		box->ResizeToPreferred();
		float height;
		box->GetPreferredSize(&width, &height);
		box->MoveTo(5, y);
		y += height + 5;
	}
	ResizeTo(width + 10, y);
}

void PlotPanel::GetPreferredSize(float* width, float* height)
{
	*width = Bounds().Width();
	*height = Bounds().Height();
	if (!fBoxes.empty()) {
		BRect last = fBoxes.back()->Frame();
		*width = last.Width() + 10;
		*height = last.bottom + 5;
	}
}
