// freqchart's main window: its menus, commands and the recalculation.
#include "freqchart/QVDistWindow.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "datamodel/QVData.h"
#include "datamodel/QVDataType.h"
#include "freqchart/KSDistributionView.h"
#include "freqchart/QVDistFrame.h"
#include "freqchart/QVDistView.h"
#include "freqchart/QVGpSelect.h"
#include "freqchart/QVRuvaZoze.h"
#include "freqchart/QVTableQuestions.h"
#include "freqchart/model/QVDistSets.h"
#include "graph/KGAbscissa.h"
#include "graph/KGOrdinate.h"
#include "graph/UGraph_Util.h"
#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/app/BMessenger.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPictureButton.h"
#include "platform/interface/BScrollView.h"
#include "plotwindow/PlotAxes.h"
#include "plotwindow/PlotChrome.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotFileSide.h"
#include "plotwindow/PlotMenus.h"
#include "services/AppServices.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

// After the marking items the shared Data menu begins with.
const SMenuEntry kDataMenu[] = {
    {kSubmenuBegin, "Plot Type"},
#define QV_DIST_TYPE(name, number, command, item, plotName) {kMenuItem, item, command},
#include "stats/DistTypes.def"
#undef QV_DIST_TYPE
    {kSubmenuEnd},
    {kMenuItem, "Group Size…", QVDistWindow::kMsgGroupDialog},
    {kMenuItem, "Fit Distribution", QVDistWindow::kMsgFit},
    {kMenuSeparator},
    {kMenuItem, "Reset Axes", kMsgResetAxes},
    {kMenuSeparator},
    {kMenuItem, "Set Axes…", kMsgSetAxes},
};

} // namespace

// The base class builds the menus from kDataMenu, so their items can be looked up by command here.
// The plot and the panel must both exist before SetPlotType runs, since it scales the one and
// redraws the other.
QVDistWindow::QVDistWindow(BRect frame, QVDistSets* sets)
    : PlotWindow(frame, "Distribution", kProgram, kDataMenu, std::size(kDataMenu)), fSets(sets)
{
	BMenuBar* bar = MenuBar();
	for (size_t i = 0; i < std::size(kDistTypes); i++)
		fTypeItems[i] = bar->FindItem(kDistTypes[i].command);
	fFitItem = bar->FindItem(kMsgFit);

	fPlot = new QVRuvaZoze(BRect(0, 0, 10, 10), "QVRuvaZoze", B_FOLLOW_ALL,
	                       B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE, fSets);
	fDisplays = new QVDistFrame(BRect(0, 0, 200, 100), "DistFrame", B_FOLLOW_RIGHT | B_FOLLOW_TOP,
	                            B_WILL_DRAW);
	AttachPlot(fPlot, fDisplays);
	// An empty window already shows the histogram's axes and captions over
	// the starting range (0 to 100, 20 to a group).
	SetPlotType();
}

QVDistWindow::~QVDistWindow()
{
	// Gives the questions up while the rest of the window still stands.
	fQuestions.reset();
}

void QVDistWindow::MenusBeginning()
{
	PlotWindow::MenusBeginning();
	// The marks are worked out from the sets each time the menus open, so code that changes the
	// plot type, undo included, need not touch the items.
	for (size_t i = 0; i < std::size(kDistTypes); i++)
		fTypeItems[i]->SetMarked(fSets->DistType() == kDistTypes[i].type);
}

void QVDistWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
// One case label for each type in DistTypes.def; a type added there reaches _SetDistType without a
// change here.
#define QV_DIST_TYPE(name, number, command, item, plotName) case command:
#include "stats/DistTypes.def"
#undef QV_DIST_TYPE
		_SetDistType(message->what);
		break;
	case kMsgGroupDialog:
		// The dialog starts with the width in use, even an automatic one. Its answer goes to the
		// application, which posts it back to this window as kMsgGroupSize.
		new QVGpSelect(fGroupWidth, BRect(100, 100, 100, 100), "Set Group Size",
		               B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		               B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
		break;
	case kMsgFit:
		// The item's mark is the window's record of the fit switch: it is flipped first, then
		// copied to the sets, and WriteChoices reads it for undo.
		fFitItem->SetMarked(!fFitItem->IsMarked());
		fSets->SetFitFlag(fFitItem->IsMarked());
		RecalcGroups();
		break;
	case kMsgGroupSize:
		_SetGroupWidth(message);
		break;
	case kMsgResetAxes:
		// Must be cleared before Recalculate, which copies it to fGroupWidth; the 0 then makes
		// RecalcGroups ask for an automatic width.
		fChosenWidth = 0;
		Recalculate();
		RecalcGroups();
		break;
	case kMsgFormat:
		break;
	case kMsgTableAsks:
		AskTables();
		break;
	case kMsgTableAnswers:
		_TakeTableAnswers();
		break;
	default:
		PlotWindow::MessageReceived(message);
		break;
	}
}

// #pragma mark - the sets

void QVDistWindow::AddDisplay(QVDistData* set)
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	fDisplays->AddDisplay(set);
	PanelInUse();
}

void QVDistWindow::ReDraw()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	fDisplays->RefreshDisplays();
	fPlot->Refresh();
}

void QVDistWindow::ClearStatus(EDataStatus status)
{
	// A change is noted only if some status was really cleared, but the recalculation and redraw
	// run either way.
	if (fSets->ClearStatus(status))
		NoteChange();
	Recalculate();
	RecalcGroups();
	ReDraw();
}

// A table set's figures are asked for again: rows may have come since.
void QVDistWindow::Recalculate()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	for (long i = 0; i < fSets->NumSets(); i++) {
		if (QVTableDist* table = fSets->DisplayData(i)->Table())
			table->Forget();
	}
	fData = RecalculateSets(*fSets);
	// Drops a width that RecalcGroups worked out for the old data. With nothing chosen, a 20 left
	// from last time goes back to 0, which asks for an automatic width; a chosen width stays.
	fGroupWidth = fChosenWidth;
}

void QVDistWindow::RecalcGroups()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	if (fSets->NumSets() > 0) {
		// fGroupWidth goes in as the width wanted and comes back as the width used, so a later
		// call without Recalculate passes the used one in. Without sets, the last width and
		// largest group stay and still scale the axes.
		SGrouping grouping = RegroupSets(*fSets, fPlot->XAxis(), fData, fGroupWidth);
		fGroupWidth = grouping.width;
		fLargestGroup = grouping.largestGroup;
	}
	Chrome()->Scroller()->Invalidate();
	SetPlotType();
	// Comes last, so the plot is set up with what is known before any server is asked.
	AskTables();
}

void QVDistWindow::AskTables()
{
	LooperLock lock(this);
	// One batch at a time: while fQuestions is set, new requests are dropped. They are not lost,
	// because _TakeTableAnswers ends in RecalcGroups, which calls here again.
	if (!lock.IsLocked() || fQuestions != nullptr)
		return;
	std::vector<STableQuestions> questions = TakeTableQuestions(*fSets);
	if (questions.empty())
		return;
	// An export from the command line has no loop for the answers to come
	// back through: they are waited for, a failure said on stderr.
	if (be_app != nullptr && !be_app->IsRunning()) {
		TableAnswering answering;
		std::string whyNot;
		if (!answering.Answer(&questions, &whyNot))
			_SayFailures(whyNot, kStderrOnly);
		fData = TakeTableAnswers(*fSets, std::move(questions), time(nullptr));
		fGroupWidth = fChosenWidth;
		// RecalcGroups ends in AskTables, so this path calls itself again until TakeTableQuestions
		// has nothing left to ask.
		RecalcGroups();
		return;
	}
	// The answers are announced by kMsgTableAnswers, which MessageReceived passes to
	// _TakeTableAnswers.
	fQuestions = std::make_unique<QVTableQuestions>(std::move(questions), this, kMsgTableAnswers);
}

void QVDistWindow::_TakeTableAnswers()
{
	// An announcement that finds no questions under way is ignored.
	if (fQuestions == nullptr)
		return;
	std::vector<STableQuestions> answers;
	std::string whyNot;
	bool answered = fQuestions->Take(&answers, &whyNot);
	// Must go before RecalcGroups below: AskTables returns at once while fQuestions is set, and
	// the sets still waiting would not be asked for.
	fQuestions.reset();
	// Each set that failed is told; the others are drawn with their answers.
	if (!answered)
		_SayFailures(whyNot, kAlertToo);
	fData = TakeTableAnswers(*fSets, std::move(answers), time(nullptr));
	// The answers may change the data's range, so an automatic width is worked out anew.
	fGroupWidth = fChosenWidth;
	RecalcGroups();
}

void QVDistWindow::_SayFailures(const std::string& whyNot, ESaid said)
{
	for (size_t start = 0; start < whyNot.size();) {
		// Without a further newline, find gives npos and min turns it into the text's end.
		// "ab\ncd" gives "ab" from 0 to 2, then "cd" from 3 to 5; the next start, 6, ends the
		// loop. A newline at the very end adds no empty line.
		size_t end = std::min(whyNot.find('\n', start), whyNot.size());
		const std::string line = whyNot.substr(start, end - start);
		fprintf(stderr, "freqchart: %s\n", line.c_str());
		if (said == kAlertToo)
			show_info_alert("TableSet", line.c_str());
		start = end + 1;
	}
}

const STableSet* QVDistWindow::TableSetAt(long index) const
{
	const QVDistData* set = fSets->DisplayData(index);
	// Null stands both for no set at this index and for a set that is not a table's.
	return set != nullptr && set->Table() != nullptr ? &set->Table()->Set() : nullptr;
}

QVData* QVDistWindow::AddTableSet(const STableSet& table)
{
	QVDistData* set;
	{
		// This lock covers only the change to the sets; AddDisplay takes its own. Groups and axes
		// are not recalculated here, which is left to the caller.
		LooperLock lock(this);
		set = fSets->AddTableSet(table);
	}
	AddDisplay(set);
	return set->Data();
}

// Scales both axes from fData and fLargestGroup, so whatever changes those must run first. It
// computes no groups itself.
void QVDistWindow::SetPlotType()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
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
		// Percentiles have a fixed range, so the Y axis does not depend on the data here, nor for
		// the probit below.
		y->SetSpan(0, 100);
		y->SetInterval(10);
		y->SetLabelFormat(eFormatFixed, 0);
		fPlot->SetYLabel("Percentile");
		break;
	case eDistProbit:
		// CurvePoint takes 5 from each probit, which puts the 50th percentile at 0 in the middle
		// of this span. Steps of a half need the one decimal in the labels.
		y->SetSpan(-4, 4);
		y->SetInterval(0.5f);
		y->SetLabelFormat(eFormatFixed, 1);
		fPlot->SetYLabel("Standard Deviations");
		break;
	}
	QVData* first = fSets->DataSet(0);
	// The X axis is named after the first set's first field, whatever the other sets hold; "Data"
	// stands in when there is no set or no field.
	const QVDataType* field = first != nullptr ? first->FieldType(0) : nullptr;
	fPlot->SetXLabel(field != nullptr ? field->FieldName() : "Data");
	Chrome()->PositionOdometer();
	fPlot->ForceReDraw();
	ReDraw();
}

void QVDistWindow::_SetDistType(uint32 command)
{
	for (const SDistTypeEntry& entry : kDistTypes) {
		if (entry.command == command)
			fSets->SetDistType(entry.type);
	}
	// The groups are kept: the same range and largest group are scaled again for the new type.
	SetPlotType();
}

void QVDistWindow::_SetGroupWidth(BMessage* message)
{
	float width = 0;
	// The dialog's Automatic sends no width, and that ends here as 0, the automatic one.
	if (message->FindFloat(kGroupWidthField, &width) != B_OK)
		width = 0;
	// The choice is kept apart from fGroupWidth because RecalcGroups overwrites the latter with
	// the width it used. The data's range is unchanged, so Recalculate is not needed.
	fChosenWidth = width;
	fGroupWidth = width;
	fSets->SetGroupWidth(width);
	RecalcGroups();
}

// #pragma mark - what the shared window asks

long QVDistWindow::CountSets() const
{
	return fSets->NumSets();
}

QVData* QVDistWindow::DataSet(long index) const
{
	return fSets->DataSet(index);
}

bool QVDistWindow::HasStatus(EDataStatus status) const
{
	return fSets->HasStatus(status);
}

BView* QVDistWindow::StatisticsView(long index) const
{
	return fDisplays->DisplayView(index)->DisplayView();
}

void QVDistWindow::AddDocumentSet(QVData* data, const SSetLook& look)
{
	QVDistData* set = fSets->AddSet(data);
	// The look goes on before the box is made, because QVDistView's constructor takes its colour
	// control's starting value from the set.
	ApplyLook(set, look);
	AddDisplay(set);
}

void QVDistWindow::DocumentOpened()
{
	// AddDocumentSet leaves the figures alone; they are worked out here, ranges before groups.
	Recalculate();
	RecalcGroups();
}

SSetLook QVDistWindow::SetLook(long index) const
{
	SSetLook look;
	look.color = int32(ColorToValue(fSets->DisplayData(index)->Color()));
	return look;
}

void QVDistWindow::ApplyLook(QVDistData* set, const SSetLook& look)
{
	// Colour is the one part of a look used here; a look without it leaves the set as it is.
	if (look.color.has_value())
		set->SetDataColor(ValueToColor(*look.color));
}

// #pragma mark - undo

bool QVDistWindow::IsUndoable(const BMessage* message) const
{
	// These commands change what WriteChoices saves: type, fit and width. The base class decides
	// about the rest.
	for (const SDistTypeEntry& entry : kDistTypes)
		if (message->what == entry.command)
			return true;
	return message->what == kMsgFit || message->what == kMsgGroupSize ||
	       PlotWindow::IsUndoable(message);
}

void QVDistWindow::WriteChoices(BMessage* choices) const
{
	choices->AddInt32("undo:type", int32(fSets->DistType()));
	choices->AddBool("undo:fit", fFitItem->IsMarked());
	// Saves the chosen width, not the one in use: with 0 chosen and 20 worked out, undo brings
	// back 0 and so the automatic width.
	choices->AddFloat("undo:width", fChosenWidth);
	PlotWindow::WriteChoices(choices);
}

// The plot type, fit and group width first, with the groups and axes they
// give; then the axes and looks as they were.
void QVDistWindow::ReadChoices(const BMessage& choices)
{
	int32 type = 0;
	// A field that is missing leaves its setting as it stands; the names must match those in
	// WriteChoices.
	if (choices.FindInt32("undo:type", &type) == B_OK)
		fSets->SetDistType(EDistType(type));
	bool fit = false;
	if (choices.FindBool("undo:fit", &fit) == B_OK) {
		fFitItem->SetMarked(fit);
		fSets->SetFitFlag(fit);
	}
	float width = 0;
	if (choices.FindFloat("undo:width", &width) == B_OK) {
		fChosenWidth = width;
		fGroupWidth = width;
		fSets->SetGroupWidth(width);
	}
	Recalculate();
	RecalcGroups();
	// Has to follow RecalcGroups, whose SetPlotType scales the axes and would overwrite the
	// restored ones.
	PlotWindow::ReadChoices(choices);
	ReDraw();
}

void QVDistWindow::RestoreSetLook(long index, const SSetLook& look)
{
	ApplyLook(fSets->DisplayData(index), look);
}

// The groups and the axes follow the sets that stay.
void QVDistWindow::RemoveSet(long index)
{
	// Boxes and sets share one index, so both must lose the same entry. The box goes first because
	// it holds a pointer to the set without owning it.
	fDisplays->RemoveDisplay(index);
	fSets->RemoveSet(index);
	Chrome()->AdjustScrollBar();
	Recalculate();
	RecalcGroups();
	fPlot->Invalidate();
}
