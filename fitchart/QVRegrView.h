// QVRegrView: one set's box in fitchart's side panel: its regression table
// and, along the bottom, the plot-mark menu, the colour control, the line
// menu and Apply, which asks the application to draw the set so. The
// controls start at how the set is drawn and then show the user's last
// choice.
#pragma once

#include "fitchart/model/ERegrLineType.h"
#include "plotwindow/PlotSetBox.h"

class BMenuField;
class KColorControl;
class KGPlotMarkMenu;
class KSRegressionView;
class QVRegrData;

class QVRegrView : public PlotSetBox
{
public:
	// The set is not owned; its data set's key is taken now.
	QVRegrView(QVRegrData* set, BRect frame, const char* name, uint32 resizingMode, uint32 flags);

	void Draw(BRect updateRect) override;
	// The table at (3, 3); the controls on one line below it.
	void ResizeToPreferred() override;

	// The table takes the set's name and its fields' names again.
	void ResetDisplay();
	// The 'SDsp' Apply posts to the application: the key, the mark, the
	// colour and the line kind.
	BMessage* MakeDisplayMessage() const override;
	ERegrLineType ChosenLine() const;

	KSRegressionView* DisplayView() const { return fStatistics; }
	KGPlotMarkMenu* MarkMenu() const { return fMarkMenu; }
	KColorControl* ColorControl() const { return fColor; }
	BMenuField* LineMenu() const { return fLineMenu; }
	QVRegrData* Data() const { return fSet; }

private:
	QVRegrData* fSet;
	int64 fKey;
	KSRegressionView* fStatistics;
	KGPlotMarkMenu* fMarkMenu;
	KColorControl* fColor;
	BMenuField* fLineMenu;
};
