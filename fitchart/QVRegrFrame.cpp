// The stack of regression boxes.
#include "fitchart/QVRegrFrame.h"

#include "fitchart/QVRegrView.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"

QVRegrFrame::QVRegrFrame(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : PlotPanel(frame, name, resizingMode, flags)
{
}

void QVRegrFrame::AddDisplay(QVRegrData* set)
{
	// The 5 by 5 frame is only a starting size. The box strokes a line along its bounds, so it
	// asks for a full redraw whenever its size changes.
	AddBox(new QVRegrView(set, BRect(0, 0, 5, 5), "qvregrview", B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                      B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE));
}

QVRegrView* QVRegrFrame::DisplayView(long index) const
{
	// The cast relies on AddDisplay putting only QVRegrView boxes into the panel.
	return static_cast<QVRegrView*>(Box(index));
}

void QVRegrFrame::RefreshDisplays()
{
	LooperLock lock(Window());
	for (long i = 0; i < CountDisplays(); i++) {
		QVRegrView* box = DisplayView(i);
		// Only the texts are renewed; the box and its table keep their size.
		box->ResetDisplay();
		box->Invalidate();
	}
}
