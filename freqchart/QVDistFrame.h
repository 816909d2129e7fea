// QVDistFrame: freqchart's side panel content, a box per set.
#pragma once

#include "plotwindow/PlotPanel.h"

class QVDistData;
class QVDistView;

class QVDistFrame : public PlotPanel
{
public:
	QVDistFrame(BRect frame, const char* name, uint32 resizingMode, uint32 flags);

	// A new box for the set, then the stack laid out again; locks the window.
	void AddDisplay(QVDistData* set);
	QVDistView* DisplayView(long index) const;
	// Every box redraws with its set's current statistics; locks the window.
	void RefreshDisplays();
};
