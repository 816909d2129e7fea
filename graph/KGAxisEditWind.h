// KGAxisEditWind: the "Change Axes" window. It edits copies of a graph's axes
// and reports them to its reply target when the user presses Apply; the
// plot window applies them. The window may always close.
#pragma once

#include "graph/EPlotMark.h"
#include "platform/interface/BWindow.h"

class BMessenger;
class KGGraphAxis;
class KGPanelView;

class KGAxisEditWind : public BWindow
{
public:
	// Sizes itself to its panel and shows itself.
	KGAxisEditWind(BRect frame, bool plotOptions, const char* title, window_look look,
	               window_feel feel, uint32 flags);

	bool QuitRequested() override;

	void SetXDefaults(const KGGraphAxis* axis);
	void SetYDefaults(const KGGraphAxis* axis);
	void SetXLabel(const char* label);
	void SetYLabel(const char* label);
	void SetPlotMarkDefault(EPlotMark mark);
	void SetPlotColorDefault(rgb_color color);
	// Takes ownership of `target`.
	void SetTarget(BMessenger* target);

	KGPanelView* Panel() const { return fPanel; }

private:
	KGPanelView* fPanel;
};
