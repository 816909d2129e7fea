// PlotChrome: the parts of a plotter's main window around its plot: the menu
// bar with the panel button and the odometer on it, and the side panel in a
// scroller beside the plot, shown and hidden by the button.
//
//   [File Data ...........  X = 12.5 Y = 3.0  [>]]
//   +------------------------------+ +---------+
//   | plot (3 px in from the edges) | | panel   |
//   +------------------------------+ +---------+
#pragma once

#include "platform/support/BRect.h"
#include "platform/support/SupportDefs.h"

class BMenuBar;
class BPictureButton;
class BScrollView;
class BView;
class BWindow;
class KGOdometer;
class KGStdGraph;

class PlotChrome
{
public:
	// The panel button sends `panelMessage` to the window.
	enum
	{
		kMsgPanel = 'Panl'
	};
	// Adds `bar` to the window, the panel button (disabled) to the bar, the
	// plot below the bar inset by 3, the odometer bound to the plot, and
	// `panel` inside a scroller to the plot's right; then hides the panel.
	PlotChrome(BWindow* window, BMenuBar* bar, KGStdGraph* plot, BView* panel);

	// Shows or hides the side panel, resizing the window around the plot.
	// Locks the window.
	void ShowHideDisplay(bool show);
	// A set arrived: the panel shows and the button can hide it.
	void PanelInUse();
	// The scroll bar's range and proportion for the panel's preferred height.
	void AdjustScrollBar();
	void PositionOdometer();

	BMenuBar* MenuBar() const { return fBar; }
	BPictureButton* PanelButton() const { return fPanelButton; }
	KGOdometer* Odometer() const { return fOdometer; }
	BScrollView* Scroller() const { return fScroller; }
	bool PanelShown() const;

	// The plot's offset from the window's edges and the bar.
	static constexpr float kInset = 3;
	static constexpr float kPanelWidth = 200;

private:
	BWindow* fWindow;
	BMenuBar* fBar;
	KGStdGraph* fPlot;
	BView* fPanel;
	BPictureButton* fPanelButton;
	KGOdometer* fOdometer;
	BScrollView* fScroller;
	float fBarHeight;
};
