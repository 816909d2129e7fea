// The stack of set boxes.
#include "QVDistFrame.h"

#include "KSDistributionView.h"
#include "QVDistView.h"
#include "WindowLock.h"

QVDistFrame::QVDistFrame(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags)
{
	SetPenSize(2);
	SetHighColor(128, 128, 128);
}

void QVDistFrame::AddDisplay(QVDistData* set)
{
	WindowLock lock(this);
	auto* display = new QVDistView(set, BRect(0, 0, 5, 5), "QVDistView",
	                               B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                               B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE);
	fDisplays.push_back(display);
	AddChild(display);
	ResizeToPreferred();
}

QVDistView* QVDistFrame::DisplayView(long index) const
{
	if (index < 0 || index >= CountDisplays())
		return nullptr;
	return fDisplays[size_t(index)];
}

void QVDistFrame::RefreshDisplays()
{
	WindowLock lock(this);
	for (QVDistView* display : fDisplays) {
		display->Invalidate();
		display->DisplayView()->Invalidate();
	}
}

void QVDistFrame::ResizeToPreferred()
{
	float y = 5, width = 0;
	for (QVDistView* display : fDisplays) {
		display->ResizeToPreferred();
		float height;
		display->GetPreferredSize(&width, &height);
		display->MoveTo(5, y);
		y += height + 5;
	}
	ResizeTo(width + 10, y);
}

void QVDistFrame::GetPreferredSize(float* width, float* height)
{
	*width = Bounds().Width();
	*height = Bounds().Height();
	if (!fDisplays.empty()) {
		BRect last = fDisplays.back()->Frame();
		*width = last.Width() + 10;
		*height = last.bottom + 5;
	}
}
