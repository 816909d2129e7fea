// QVRegrFrame: fitchart's side panel content, a box per set.
#pragma once

#include "plotwindow/PlotPanel.h"

class QVRegrData;
class QVRegrView;

class QVRegrFrame : public PlotPanel
{
public:
	QVRegrFrame(BRect frame, const char* name, uint32 resizingMode, uint32 flags);

	// A new box for the set, then the stack laid out again; locks the window.
	void AddDisplay(QVRegrData* set);
	QVRegrView* DisplayView(long index) const;
	// Every box takes its set's current names and redraws; locks the window.
	void RefreshDisplays();
};
