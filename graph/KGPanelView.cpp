// The axis editor's panel.
#include "graph/KGPanelView.h"

#include <algorithm>
#include <memory>

#include "graph/KColorControl.h"
#include "graph/KGAxisEdit.h"
#include "graph/KGPlotMarkMenu.h"
#include "platform/app/BApplication.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BScreen.h"
#include "platform/interface/BTabView.h"
#include "platform/interface/BWindow.h"
#include "services/AppServices.h"

// Builds the axis editor's controls, lays them out once they are attached, and turns a press of
// Apply into one message holding both axes. The constructor gives the controls provisional frames
// only; AllAttached measures them, sizes the window from the result and directs the button to this
// view. The colour control and mark menu exist only with plot options, so the later methods test
// their pointers before use.
KGPanelView::KGPanelView(BRect frame, bool plotOptions, const char* name, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags)
{
	SetViewColor(216, 216, 216, 0);
	fTabView = new BTabView(Bounds().InsetByCopy(5, 5), "axistabs", B_FOLLOW_ALL);
	AddChild(fTabView);
	BRect inside = fTabView->Bounds().InsetByCopy(5, 5);
	fXEditor = new KGAxisEdit(inside, "X-Axis", B_FOLLOW_NONE, B_WILL_DRAW);
	fYEditor = new KGAxisEdit(inside, "Y-Axis", B_FOLLOW_NONE, B_WILL_DRAW);
	fTabView->AddTab(fXEditor);
	fTabView->AddTab(fYEditor);

	fApplyButton = new BButton(BRect(0, 0, 60, 20), "apply", "Apply", new BMessage(kMsgApply),
	                           B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	AddChild(fApplyButton);
	if (plotOptions) {
		// Created without a message: the colour and the mark are read when Apply is pressed.
		fColorControl = new KColorControl(BRect(0, 0, 10, 10), "wcolor", "Select Color:", nullptr);
		AddChild(fColorControl);
		fPlotMarkMenu =
		    new KGPlotMarkMenu(BRect(0, 0, 18, 16), "plotmarkmenu", "Plot Mark:", nullptr);
		AddChild(fPlotMarkMenu);
	}
}

KGPanelView::~KGPanelView()
{
	delete fTarget;
}

// The tabs hug the editors with 10 pixels around them; the options stand to
// their right and the Apply button in the bottom-right corner. The tabs
// follow the panel's edges, so they take their size again once the window
// has grown to fit: they would otherwise stretch by all the window grew.
void KGPanelView::AllAttached()
{
	const float tabHeight = fTabView->TabHeight();
	BRect r = fXEditor->Bounds();
	r.bottom += tabHeight;
	r.InsetBy(-10, -10);
	const BRect tabs(10, 10, 10 + r.Width(), 10 + r.Height());

	fApplyButton->ResizeToPreferred();
	const float bw = fApplyButton->Bounds().Width(), bh = fApplyButton->Bounds().Height();
	float x = tabs.right + 10;
	if (fColorControl != nullptr) {
		fColorControl->ResizeToPreferred();
		fColorControl->MoveTo(x, tabs.top + tabHeight);
		x += fColorControl->Bounds().Width();
		fPlotMarkMenu->MoveTo(fColorControl->Frame().left, fColorControl->Frame().bottom + 10);
	} else {
		x += bw;
	}
	Window()->ResizeTo(x + 10, tabs.bottom + 10);
	fTabView->MoveTo(tabs.LeftTop());
	fTabView->ResizeTo(tabs.Width(), tabs.Height());
	fXEditor->MoveTo(10, 10);
	fYEditor->MoveTo(10, 10);

	const BRect bounds = Bounds();
	fApplyButton->MoveTo(bounds.right - (bw + 10), bounds.bottom - (bh + 10));
	fApplyButton->SetTarget(this);
	_KeepOnScreen();
	Window()->Show();
}

// Opened at a plot window's bottom-right corner, the editor would mostly lie
// off the screen for a window near the screen's bottom or right: it moves in
// just far enough to show whole, its top-left corner kept on the screen.
void KGPanelView::_KeepOnScreen()
{
	BWindow* window = Window();
	const BScreen screen(window);
	if (!screen.IsValid())
		return;
	const BRect area = screen.Frame(), frame = window->Frame();
	const float left = std::max(area.left, std::min(frame.left, area.right - frame.Width()));
	const float top = std::max(area.top, std::min(frame.top, area.bottom - frame.Height()));
	if (left != frame.left || top != frame.top)
		window->MoveTo(left, top);
}

void KGPanelView::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgApply: {
		BMessage reply(kMsgAxes);
		std::unique_ptr<BMessage> xAxis(fXEditor->Data()), yAxis(fYEditor->Data());
		reply.AddMessage(kAxisReplyXField, xAxis.get());
		reply.AddMessage(kAxisReplyYField, yAxis.get());
		if (fColorControl != nullptr && fPlotMarkMenu != nullptr) {
			reply.AddInt16(kAxisReplyMarkField, int16(fPlotMarkMenu->PlotMark()));
			reply.AddInt32(kAxisReplyColorField, int32(ColorToValue(fColorControl->ColorValue())));
		}
		SendDataMesg(&reply);
		break;
	}
	default:
		BView::MessageReceived(message);
		break;
	}
}

void KGPanelView::SendDataMesg(BMessage* message)
{
	if (fTarget != nullptr) {
		// The cast selects the overload with a reply handler; a bare nullptr would also fit the
		// one taking a reply message. The infinite timeout can block the calling thread while the
		// target's queue is full.
		fTarget->SendMessage(message, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT);
		return;
	}
	// With neither a target nor an application the message is dropped.
	if (be_app != nullptr)
		be_app->PostMessage(message);
}

void KGPanelView::Draw(BRect)
{
}

void KGPanelView::SetPlotMark(EPlotMark mark)
{
	if (fPlotMarkMenu != nullptr)
		fPlotMarkMenu->SetDefaultMark(mark);
}

void KGPanelView::SetPlotColor(rgb_color color)
{
	if (fColorControl != nullptr)
		fColorControl->SetDefaultColor(color);
}

void KGPanelView::SetTarget(BMessenger* target)
{
	// The target must come from new, as it is deleted here or in the destructor. A null one sends
	// replies to the application again.
	delete fTarget;
	fTarget = target;
}
