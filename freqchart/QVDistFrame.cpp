// The stack of set boxes.
#include "freqchart/QVDistFrame.h"

#include "freqchart/KSDistributionView.h"
#include "freqchart/QVDistView.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"

// Stacks one QVDistView per set through the panel's own AddBox and Box, and hands the boxes back
// by index.
QVDistFrame::QVDistFrame(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : PlotPanel(frame, name, resizingMode, flags)
{
	SetPenSize(2);
	SetHighColor(128, 128, 128);
}

void QVDistFrame::AddDisplay(QVDistData* set)
{
	AddBox(new QVDistView(set, BRect(0, 0, 5, 5), "QVDistView", B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                      B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE));
}

QVDistView* QVDistFrame::DisplayView(long index) const
{
	// The cast holds as long as AddDisplay is what fills the panel: it adds QVDistView boxes.
	return static_cast<QVDistView*>(Box(index));
}

void QVDistFrame::RefreshDisplays()
{
	LooperLock lock(Window());
	for (long i = 0; i < CountDisplays(); i++) {
		QVDistView* display = DisplayView(i);
		// The statistics table is a view of its own, so it is invalidated besides its box.
		display->Invalidate();
		display->DisplayView()->Invalidate();
	}
}
