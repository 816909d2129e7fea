// freqchart's main window: its menus, commands and the recalculation.
#include "QVDistWindow.h"

#include "AppDefs.h"
#include "AppServices.h"
#include "BApplication.h"
#include "BFilePanel.h"
#include "BMenuBar.h"
#include "BMenuItem.h"
#include "BMessenger.h"
#include "BPictureButton.h"
#include "BScrollView.h"
#include "KGAbscissa.h"
#include "KGAxisEditWind.h"
#include "KGOrdinate.h"
#include "PlotChrome.h"
#include "PlotFileSide.h"
#include "PlotMenus.h"
#include "QVData.h"
#include "QVDataType.h"
#include "QVDistFrame.h"
#include "QVDistSets.h"
#include "KSDistributionView.h"
#include "QVDistView.h"
#include "QVGpSelect.h"
#include "QVRuvaZoze.h"
#include "SuiteProtocol.h"
#include "UGraph_Util.h"

namespace {

const SPlotProgram kProgram = {"application/x-ruvazoze-native", kFreqchartSignature,
                               "ruvazoze.prf", "Dist Plot"};

const SMenuEntry kDataMenu[] = {
    {kMenuBegin, "Data"},
    {kMenuItem, "Allow Marking", QVDistWindow::kMsgAllowMarking, 0, true},
    {kMenuSeparator},
    {kSubmenuBegin, "Unselect"},
    {kMenuItem, "Unmark", QVDistWindow::kMsgUnmark},
    {kMenuItem, "Unsuppress", QVDistWindow::kMsgUnsuppress},
    {kMenuItem, "Undelete", QVDistWindow::kMsgUndelete},
    {kSubmenuEnd},
    {kMenuSeparator},
    {kSubmenuBegin, "Plot Type"},
    {kMenuItem, "Histogram", QVDistWindow::kMsgHistogram},
    {kMenuItem, "Percentile", QVDistWindow::kMsgPercentile},
    {kMenuItem, "Std.Deviations", QVDistWindow::kMsgProbit},
    {kSubmenuEnd},
    {kMenuItem, "Group Size…", QVDistWindow::kMsgGroupDialog},
    {kMenuItem, "Fit Distribution", QVDistWindow::kMsgFit},
    {kMenuSeparator},
    {kMenuItem, "Reset Axes", kMsgResetAxes},
    {kMenuSeparator},
    {kMenuItem, "Set Axes…", QVDistWindow::kMsgSetAxes},
};

BMenuBar* BuildBar(BHandler* window)
{
	std::vector<SMenuEntry> entries(kPlotFileMenu, kPlotFileMenu + kPlotFileMenuCount);
	entries.insert(entries.end(), std::begin(kDataMenu), std::end(kDataMenu));
	return BuildMenuBar(entries.data(), entries.size(), window);
}

} // namespace

QVDistWindow::QVDistWindow(BRect frame, QVDistSets* sets)
    : BWindow(frame, "Distribution", B_TITLED_WINDOW, 0), fSets(sets)
{
	BMenuBar* bar = BuildBar(this);
	fSaveAsItem = bar->FindItem(kMsgSaveDocumentAs);
	fPrintItem = bar->FindItem(kMsgPrint);
	fAllowMarkingItem = bar->FindItem(kMsgAllowMarking);
	fUnmarkItem = bar->FindItem(kMsgUnmark);
	fUnsuppressItem = bar->FindItem(kMsgUnsuppress);
	fUndeleteItem = bar->FindItem(kMsgUndelete);
	fHistogramItem = bar->FindItem(kMsgHistogram);
	fPercentileItem = bar->FindItem(kMsgPercentile);
	fProbitItem = bar->FindItem(kMsgProbit);
	fFitItem = bar->FindItem(kMsgFit);

	fFiles = std::make_unique<PlotFileSide>(this, kProgram);
	fPlot = new QVRuvaZoze(BRect(0, 0, 10, 10), "QVRuvaZoze", B_FOLLOW_ALL,
	                       B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE, fSets);
	fDisplays = new QVDistFrame(BRect(0, 0, 200, 100), "DistFrame", B_FOLLOW_RIGHT | B_FOLLOW_TOP,
	                            B_WILL_DRAW);
	fChrome = std::make_unique<PlotChrome>(this, bar, fPlot, fDisplays);
	// An empty window already shows the histogram's axes and captions over
	// the starting range (0 to 100, 20 to a group).
	SetPlotType();
}

QVDistWindow::~QVDistWindow() = default;

// Closing loses the marks and statuses the user applied as surely as opening
// another document does: the same question is asked first.
bool QVDistWindow::QuitRequested()
{
	switch (fFiles->CheckSave()) {
	case PlotFileSide::kCancel:
		return false;
	case PlotFileSide::kSaveFirst:
		fFiles->ShowSavePanel();
		return false;
	case PlotFileSide::kGoOn:
		break;
	}
	// Answered once: the application's own round of questions goes through.
	fFiles->SetChanged(false);
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	return true;
}

void QVDistWindow::FrameResized(float, float)
{
	// The chrome resizes the window while it is being built.
	if (fChrome != nullptr)
		fChrome->AdjustScrollBar();
}

void QVDistWindow::MenusBeginning()
{
	bool any = fSets->NumSets() > 0;
	fSaveAsItem->SetEnabled(any);
	fPrintItem->SetEnabled(any);
	fUnmarkItem->SetEnabled(fSets->HasStatus(eDataMarked));
	fUnsuppressItem->SetEnabled(fSets->HasStatus(eDataSuppressed));
	fUndeleteItem->SetEnabled(fSets->HasStatus(eDataDeleted));
	fHistogramItem->SetMarked(fSets->DistType() == eDistHistogram);
	fPercentileItem->SetMarked(fSets->DistType() == eDistPercentile);
	fProbitItem->SetMarked(fSets->DistType() == eDistProbit);
}

void QVDistWindow::MessageReceived(BMessage* message)
{
	if (fFiles->HandleCommand(message, this))
		return;
	switch (message->what) {
	case kMsgAllowMarking:
		fAllowMarking = !fAllowMarkingItem->IsMarked();
		fAllowMarkingItem->SetMarked(fAllowMarking);
		break;
	case kMsgUnmark:
		ClearStatus(eDataMarked);
		break;
	case kMsgUnsuppress:
		ClearStatus(eDataSuppressed);
		break;
	case kMsgUndelete:
		ClearStatus(eDataDeleted);
		break;
	case kMsgHistogram:
	case kMsgPercentile:
	case kMsgProbit: {
		EDistType type = message->what == kMsgHistogram  ? eDistHistogram
		               : message->what == kMsgPercentile ? eDistPercentile
		                                                 : eDistProbit;
		fSets->SetDistType(type);
		SetPlotType();
		break;
	}
	case kMsgGroupDialog:
		new QVGpSelect(fGroupWidth, BRect(100, 100, 100, 100), "Set Group Size",
		               B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		               B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
		break;
	case kMsgFit:
		fFitItem->SetMarked(!fFitItem->IsMarked());
		fSets->SetFitFlag(fFitItem->IsMarked());
		RecalcGroups();
		break;
	case kMsgGroupSize:
		_SetGroupWidth(message);
		break;
	case kMsgResetAxes:
		Recalculate();
		RecalcGroups();
		break;
	case kMsgSetAxes:
		_OpenAxisEditor();
		break;
	case kMsgAxisReply:
		_ApplyAxes(message);
		break;
	case PlotChrome::kMsgPanel:
		ShowHideDisplay(fChrome->PanelButton()->Value() > 0);
		break;
	case kMsgFormat:
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

// #pragma mark - the sets

void QVDistWindow::AddDisplay(QVDistData* set)
{
	if (!Lock())
		return;
	fDisplays->AddDisplay(set);
	fChrome->PanelInUse();
	Unlock();
}

void QVDistWindow::ReDraw()
{
	if (!Lock())
		return;
	fDisplays->RefreshDisplays();
	fPlot->Refresh();
	Unlock();
}

void QVDistWindow::NoteChange()
{
	fFiles->SetChanged(true);
}

void QVDistWindow::ClearStatus(EDataStatus status)
{
	bool cleared = false;
	for (long i = 0; i < fSets->NumSets(); i++) {
		cleared |= fSets->HasStatus(status);
		fSets->Data(i)->ClearStatus(status);
	}
	if (cleared)
		NoteChange();
	Recalculate();
	RecalcGroups();
	ReDraw();
}

void QVDistWindow::Recalculate()
{
	if (!Lock())
		return;
	fData = RecalculateSets(*fSets);
	fGroupWidth = 0;
	Unlock();
}

void QVDistWindow::RecalcGroups()
{
	if (!Lock())
		return;
	if (fSets->NumSets() > 0) {
		SGrouping grouping = RegroupSets(*fSets, fPlot->XAxis(), fData, fGroupWidth);
		fGroupWidth = grouping.width;
		fLargestGroup = grouping.largestGroup;
	}
	fChrome->Scroller()->Invalidate();
	SetPlotType();
	Unlock();
}

void QVDistWindow::SetPlotType()
{
	if (!Lock())
		return;
	KGAbscissa* x = fPlot->XAxis();
	KGOrdinate* y = fPlot->YAxis();
	x->SetMinorDivisions(1);
	y->SetMinorDivisions(1);
	SDataRange range = PlotRange(fData);
	UGraph_Util::AutoScale(x, range.minimum, range.maximum);
	switch (fSets->DistType()) {
	case eDistHistogram:
		UGraph_Util::AutoScale(y, 0, float(fLargestGroup));
		// Counts are whole: a tick between two of them would repeat a label.
		if (y->Interval() < 1)
			y->SetInterval(1);
		y->SetLabelFormat(eFormatFixed, 0);
		fPlot->SetYLabel("Number");
		break;
	case eDistPercentile:
		y->SetSpan(0, 100);
		y->SetInterval(10);
		y->SetLabelFormat(eFormatFixed, 0);
		fPlot->SetYLabel("Percentile");
		break;
	case eDistProbit:
		y->SetSpan(-4, 4);
		y->SetInterval(0.5f);
		y->SetLabelFormat(eFormatFixed, 1);
		fPlot->SetYLabel("Standard Deviations");
		break;
	}
	QVData* first = fSets->Data(0);
	const QVDataType* field = first != nullptr ? first->FieldType(0) : nullptr;
	fPlot->SetXLabel(field != nullptr ? field->FieldName() : "Data");
	fChrome->PositionOdometer();
	fPlot->ForceReDraw();
	ReDraw();
	Unlock();
}

void QVDistWindow::ShowHideDisplay(bool show)
{
	fChrome->ShowHideDisplay(show);
}

void QVDistWindow::_SetGroupWidth(BMessage* message)
{
	float width = 0;
	if (message->FindFloat(kGroupWidthField, &width) != B_OK)
		width = 0;
	fGroupWidth = width;
	fSets->SetGroupWidth(width);
	RecalcGroups();
}

// #pragma mark - axes

void QVDistWindow::_OpenAxisEditor()
{
	BPoint corner = Frame().RightBottom();
	auto* editor = new KGAxisEditWind(BRect(corner, corner), true, "Change Axes",
	                                  B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
	                                  B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
	editor->Lock();
	editor->SetXDefaults(fPlot->XAxis());
	editor->SetYDefaults(fPlot->YAxis());
	editor->SetXLabel(fPlot->GetXLabel());
	editor->SetYLabel(fPlot->GetYLabel());
	editor->SetPlotMarkDefault(fPlot->PlotMark());
	editor->SetPlotColorDefault(fPlot->PlotColor());
	editor->SetTarget(new BMessenger(this));
	editor->Unlock();
}

void QVDistWindow::_ApplyAxes(BMessage* reply)
{
	BMessage axis;
	const char* label = nullptr;
	if (reply->FindMessage("KGAExax", &axis) == B_OK) {
		if (axis.FindString("KGAEla", &label) == B_OK)
			fPlot->SetXLabel(label);
		fPlot->XAxis()->SetValues(&axis);
	}
	if (reply->FindMessage("KGAEyax", &axis) == B_OK) {
		if (axis.FindString("KGAEla", &label) == B_OK)
			fPlot->SetYLabel(label);
		fPlot->YAxis()->SetValues(&axis);
	}
	int32 color;
	if (reply->FindInt32("KGPCol", &color) == B_OK)
		fPlot->SetPlotColor(ValueToColor(color));
	int16 mark;
	if (reply->FindInt16("KGPMark", &mark) == B_OK)
		fPlot->SetPlotMark(EPlotMark(mark));
	fPlot->ForceReDraw();
}

// #pragma mark - documents

std::vector<const QVData*> QVDistWindow::DocumentSets() const
{
	std::vector<const QVData*> sets;
	for (long i = 0; i < fSets->NumSets(); i++)
		sets.push_back(fSets->Data(i));
	return sets;
}

// A document's sets join those shown and everything is recalculated; the
// title stays.
void QVDistWindow::AddDocumentSets(std::vector<std::unique_ptr<QVData>> sets)
{
	for (std::unique_ptr<QVData>& data : sets)
		AddDisplay(fSets->AddSet(data.release()));
	Recalculate();
	RecalcGroups();
}

KGStdGraph* QVDistWindow::PrintedPlot() const
{
	return fPlot;
}

std::vector<BView*> QVDistWindow::PrintedStatistics() const
{
	std::vector<BView*> statistics;
	for (long i = 0; i < fDisplays->CountDisplays(); i++)
		statistics.push_back(fDisplays->DisplayView(i)->DisplayView());
	return statistics;
}
