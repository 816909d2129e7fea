// QVDistView: one set's box in the side panel: its statistics table and,
// below it, a colour control with an Apply button that asks the application
// to draw the set in the chosen colour.
#pragma once

#include "plotwindow/PlotSetBox.h"

class KColorControl;
class KSDistributionView;
class QVDistData;

class QVDistView : public PlotSetBox
{
public:
	enum
	{
		kMsgApplyColor = kMsgApply
	};

	// The set is not owned; its data set's key is taken now.
	QVDistView(QVDistData* set, BRect frame, const char* name, uint32 resizingMode, uint32 flags);

	// Statistics at (3, 3), the colour control and the button on one row
	// below, 3 pixels in from the edges.
	void ResizeToPreferred() override;

	// The 'SDsp' Apply posts to the application: the key and the colour.
	BMessage* MakeDisplayMessage() const override;

	KSDistributionView* DisplayView() const { return fStatistics; }
	KColorControl* ColorControl() const { return fColor; }
	QVDistData* Data() const { return fSet; }

private:
	int64 fKey;
	QVDistData* fSet;
	KSDistributionView* fStatistics;
	KColorControl* fColor;
};
