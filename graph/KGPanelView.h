// KGPanelView: the content of the axis editor window: a tab per axis, the
// Apply button and, for plot options, a colour control and a plot-mark menu.
// Apply sends both edited axes (and the options) to the reply target as one
// 'KGaw' message; the window stays open.
#pragma once

#include "graph/AxisReply.h"
#include "graph/EPlotMark.h"
#include "platform/interface/BView.h"

class BButton;
class BMessenger;
class BTabView;
class KColorControl;
class KGAxisEdit;
class KGPlotMarkMenu;

class KGPanelView : public BView
{
public:
	enum
	{
		kMsgApply = 'Mapp',
		kMsgAxes = kMsgAxisReply,
	};

	KGPanelView(BRect frame, bool plotOptions, const char* name, uint32 resizingMode, uint32 flags);
	~KGPanelView() override;

	// Lays the panel out, sizes the window to it, moves it onto its screen
	// where it would reach past the screen's edge, and shows the window.
	void AllAttached() override;
	void MessageReceived(BMessage* message) override;
	void Draw(BRect updateRect) override;

	// To the reply target, waiting for delivery; without one, to the application.
	void SendDataMesg(BMessage* message);

	KGAxisEdit* XEditor() const { return fXEditor; }
	KGAxisEdit* YEditor() const { return fYEditor; }
	KColorControl* ColorControl() const { return fColorControl; }
	KGPlotMarkMenu* PlotMarkMenu() const { return fPlotMarkMenu; }
	BTabView* TabView() const { return fTabView; }
	BButton* ApplyButton() const { return fApplyButton; }

	// Ignored without plot options.
	void SetPlotMark(EPlotMark mark);
	void SetPlotColor(rgb_color color);
	// Takes ownership of `target`.
	void SetTarget(BMessenger* target);

private:
	void _KeepOnScreen();

	BTabView* fTabView;
	KGAxisEdit* fXEditor;
	KGAxisEdit* fYEditor;
	KColorControl* fColorControl = nullptr;
	KGPlotMarkMenu* fPlotMarkMenu = nullptr;
	BButton* fApplyButton;
	BMessenger* fTarget = nullptr;
};
