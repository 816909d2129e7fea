// The stack of set boxes.
#include "plotwindow/PlotPanel.h"

#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"

// Keeps a column of boxes. AddBox appends one and lays the whole column out again through
// ResizeToPreferred; GetPreferredSize reads the last box's frame, so it relies on that layout
// having run.
PlotPanel::PlotPanel(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags)
{
}

void PlotPanel::AddBox(BView* box)
{
	LooperLock lock(Window());
	fBoxes.push_back(box);
	AddChild(box);
	// Only the new box is measured: the ones above it keep their places, so n
	// sets cost n measurements rather than n²/2.
	float width = _Place(box);
	ResizeTo(width + 10, fNextTop);
}

void PlotPanel::RemoveDisplay(long index)
{
	BView* box = Box(index);
	if (box == nullptr)
		return;
	LooperLock lock(Window());
	fBoxes.erase(fBoxes.begin() + index);
	RemoveChild(box);
	delete box;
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
	fNextTop = 5;
	float width = 0;
	for (BView* box : fBoxes)
		width = _Place(box);
	ResizeTo(width + 10, fNextTop);
}

float PlotPanel::_Place(BView* box)
{
	box->ResizeToPreferred();
	float width, height;
	box->GetPreferredSize(&width, &height);
	box->MoveTo(5, fNextTop);
	fNextTop += height + 5;
	return width;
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
