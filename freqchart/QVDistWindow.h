// QVDistWindow: freqchart's main window. The plot fills it below the menu
// bar, the side panel of set boxes opens beside it; the window turns the
// menus' commands into plot types, regroupings, the fit and marking switches
// and status clearing, recalculates the sets and scales the axes.
#pragma once

#include <memory>

#include "BWindow.h"
#include "DistGrouping.h"
#include "PlotFileSide.h"

class BMenuItem;
class PlotChrome;
class QVDistData;
class QVDistFrame;
class QVDistSets;
class QVRuvaZoze;

class QVDistWindow : public BWindow, public PlotFileClient
{
public:
	enum : uint32
	{
		kMsgAllowMarking = 'Damk',
		kMsgUnmark = 'Dumk',
		kMsgUnsuppress = 'Duns',
		kMsgUndelete = 'Dudl',
		kMsgHistogram = 'Pdst',
		kMsgPercentile = 'Ppct',
		kMsgProbit = 'Ppro',
		kMsgGroupDialog = 'Sgrp',
		kMsgFit = 'Fdis',
		kMsgSetAxes = 'Aset',
		kMsgAxisReply = 'KGaw',
		kMsgFormat = 'Mfmt',
	};

	// The sets are the application's; the window reads and regroups them.
	QVDistWindow(BRect frame, QVDistSets* sets);
	~QVDistWindow() override;

	void MessageReceived(BMessage* message) override;
	void MenusBeginning() override;
	void FrameResized(float width, float height) override;
	bool QuitRequested() override;

	// Each locks the window itself.
	void AddDisplay(QVDistData* set);
	void ReDraw();
	void Recalculate();
	void RecalcGroups();
	void SetPlotType();
	void ShowHideDisplay(bool show);
	void ClearStatus(EDataStatus status);

	bool AllowMarking() const { return fAllowMarking; }
	// Marks or statuses the user applied that a document would keep.
	void NoteChange();
	std::vector<const QVData*> DocumentSets() const override;
	void AddDocumentSets(std::vector<std::unique_ptr<QVData>> sets) override;
	KGStdGraph* PrintedPlot() const override;
	std::vector<BView*> PrintedStatistics() const override;

	QVRuvaZoze* Plot() const { return fPlot; }
	QVDistFrame* DisplayFrame() const { return fDisplays; }
	PlotChrome* Chrome() const { return fChrome.get(); }
	PlotFileSide* FileSide() const { return fFiles.get(); }
	float GroupWidth() const { return fGroupWidth; }
	int32 LargestGroupCount() const { return fLargestGroup; }

private:
	void _SetGroupWidth(BMessage* message);
	void _ApplyAxes(BMessage* reply);
	void _OpenAxisEditor();

	QVDistSets* fSets;
	QVRuvaZoze* fPlot;
	QVDistFrame* fDisplays;
	std::unique_ptr<PlotChrome> fChrome;
	std::unique_ptr<PlotFileSide> fFiles;
	BMenuItem* fSaveAsItem = nullptr;
	BMenuItem* fPrintItem = nullptr;
	BMenuItem* fAllowMarkingItem = nullptr;
	BMenuItem* fUnmarkItem = nullptr;
	BMenuItem* fUnsuppressItem = nullptr;
	BMenuItem* fUndeleteItem = nullptr;
	BMenuItem* fHistogramItem = nullptr;
	BMenuItem* fPercentileItem = nullptr;
	BMenuItem* fProbitItem = nullptr;
	BMenuItem* fFitItem = nullptr;
	SDataRange fData{0, 100};
	float fGroupWidth = 0;
	int32 fLargestGroup = 20;
	bool fAllowMarking = true;
};
