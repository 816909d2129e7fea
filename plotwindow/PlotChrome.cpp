// Laying out a plotter's main window around its plot.
#include "plotwindow/PlotChrome.h"

#include <memory>

#include "graph/KGOdometer.h"
#include "graph/KGStdGraph.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BPicture.h"
#include "platform/interface/BPictureButton.h"
#include "platform/interface/BScrollBar.h"
#include "platform/interface/BScrollView.h"
#include "platform/interface/BWindow.h"
#include "services/images/AppImages.h"

// Builds the window's contents once, then switches between two layouts, with the side panel and
// without. The plot keeps its width in a switch: the window is made wider or narrower around it
// and the scroller is moved to suit. The button's value is the record of whether the panel is
// open, and the scroll bar is worked out only while it says so. Construction ends in the layout
// without the panel, the button disabled until PanelInUse is called.
PlotChrome::PlotChrome(BWindow* window, BMenuBar* bar, KGStdGraph* plot, BView* panel)
    : fWindow(window), fBar(bar), fPlot(plot), fPanel(panel)
{
	fWindow->AddChild(fBar);
	float barWidth;
	fBar->GetPreferredSize(&barWidth, &fBarHeight);
	fBarHeight = std::max(fBarHeight, 17.0f);

	// The button shows the panel closed (value 0) or open (value 1).
	std::unique_ptr<BPicture> off(GetAppPicture('Popn')), on(GetAppPicture('Pclo')),
	    disabled(GetAppPicture('Pcds'));
	BRect buttonFrame(0, 0, 13, 13);
	buttonFrame.OffsetTo(fBar->Bounds().right - 16, 3);
	fPanelButton = new BPictureButton(buttonFrame, "", off.get(), on.get(), new BMessage(kMsgPanel),
	                                  B_TWO_STATE_BUTTON, B_FOLLOW_RIGHT | B_FOLLOW_TOP);
	fPanelButton->SetDisabledOff(disabled.get());
	fPanelButton->SetDisabledOn(disabled.get());
	fBar->AddChild(fPanelButton);
	fPanelButton->SetTarget(fWindow);
	fPanelButton->SetEnabled(false);

	BRect plotFrame = fWindow->Bounds();
	plotFrame.top = fBarHeight;
	plotFrame.InsetBy(kInset, kInset);
	fPlot->MoveTo(plotFrame.LeftTop());
	fPlot->ResizeTo(plotFrame.Width(), plotFrame.Height());
	fPlot->SetResizingMode(B_FOLLOW_ALL);
	fWindow->AddChild(fPlot);

	fOdometer = new KGOdometer(fPlot, BRect(0, 0, 10, 10), false, "KGOdometer",
	                           "X = ", "Y = ", B_FOLLOW_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW);
	fBar->AddChild(fOdometer);
	fOdometer->SetViewColor(fBar->ViewColor());
	fOdometer->SetLowColor(fBar->ViewColor());
	PositionOdometer();

	BRect panelFrame(plotFrame.right, plotFrame.top, plotFrame.right + kPanelWidth,
	                 plotFrame.bottom - 17);
	fPanel->MoveTo(panelFrame.LeftTop());
	fPanel->ResizeTo(panelFrame.Width(), panelFrame.Height());
	fScroller = new BScrollView("dispscroll", fPanel, B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM, 0,
	                            false, true, B_NO_BORDER);
	fWindow->AddChild(fScroller);
	// Comes last because the layout moves both the scroller and the odometer, which must exist by
	// then.
	ShowHideDisplay(false);
}

bool PlotChrome::PanelShown() const
{
	return fPanelButton->Value() >= 1;
}

void PlotChrome::PositionOdometer()
{
	// Sized first, as the place depends on the width: with the plot's right edge at 597 and a
	// width of 120, the left edge goes to 457.
	fOdometer->ResizeToPreferred();
	BRect frame = fOdometer->Frame();
	fOdometer->MoveTo(fPlot->Frame().right - 20 - frame.Width(), 5);
}

void PlotChrome::PanelInUse()
{
	LooperLock lock(fWindow);
	ShowHideDisplay(true);
	fPanelButton->SetEnabled(true);
	fPanelButton->SetValue(1);
}

void PlotChrome::ShowHideDisplay(bool show)
{
	LooperLock lock(fWindow);
	if (!lock.IsLocked())
		return;
	// The previous layout's limits are lifted first; the wider minimum of an open panel could
	// otherwise keep the window from shrinking.
	fWindow->SetSizeLimits(0, 9999, 0, 9999);
	// Neither moves nor stretches sideways while the window's width changes.
	fScroller->SetResizingMode(B_FOLLOW_TOP_BOTTOM);
	fPlot->SetResizingMode(B_FOLLOW_TOP_BOTTOM);
	BRect plot = fPlot->Frame();
	if (show) {
		float width, height;
		fPanel->GetPreferredSize(&width, &height);
		fScroller->ResizeTo(width + 14, fWindow->Bounds().Height() - 17);
		fPanel->MoveTo(0, 0);
		// A plot 594 wide and a panel that prefers 200 give a scroller of 214 and a window of 594
		// + 214 + 3 + 2 = 813; without the panel the window is 597.
		fWindow->ResizeTo(plot.Width() + fScroller->Bounds().Width() + kInset + 2,
		                  fWindow->Bounds().Height());
		fScroller->MoveTo(plot.right + kInset, plot.top);
	} else {
		fWindow->ResizeTo(plot.Width() + kInset, fWindow->Bounds().Height());
		// The scroller is not hidden as a view: it is put at the plot's right edge, where the
		// narrowed window ends.
		fScroller->MoveTo(plot.right, plot.top);
	}
	// From here on a resize of the window stretches the plot again, and the scroller keeps to the
	// right edge.
	fPlot->SetResizingMode(B_FOLLOW_ALL);
	fScroller->SetResizingMode(B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM);
	float extra = show ? fScroller->Bounds().Width() : 0;
	fWindow->SetSizeLimits(350 + extra, 9999, 350, 9999);
	// The odometer follows the bar's right end, which moved by the panel's
	// width: hidden, it would leave the window.
	PositionOdometer();
	AdjustScrollBar();
}

void PlotChrome::AdjustScrollBar()
{
	BScrollBar* bar = fScroller->ScrollBar(B_VERTICAL);
	if (bar == nullptr || !PanelShown())
		return;
	float width, height;
	fPanel->GetPreferredSize(&width, &height);
	float shown = fScroller->Bounds().Height();
	if (height <= shown) {
		bar->SetRange(0, 0);
		return;
	}
	// A panel 500 high with 380 showing scrolls from 0 to 120, with a proportion of 0.76.
	bar->SetRange(0, height - shown);
	bar->SetProportion(shown / height);
}
