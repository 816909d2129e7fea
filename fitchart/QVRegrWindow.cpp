// fitchart's main window: its own menu items and commands.
#include "fitchart/QVRegrWindow.h"

#include <ctime>
#include <iterator>

#include "datamodel/QVData.h"
#include "fitchart/KSRegressionView.h"
#include "fitchart/QVRegrFrame.h"
#include "fitchart/QVRegrView.h"
#include "fitchart/QVZoziRaze.h"
#include "fitchart/model/QVRegrSets.h"
#include "fitchart/model/TableSample.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "plotwindow/PlotChrome.h"
#include "services/AppServices.h"
#include "services/clickhouse/MarkedRange.h"

namespace {

// After the marking items the shared Data menu begins with.
const SMenuEntry kDataMenu[] = {
    {kMenuItem, "Reset Axes", kMsgResetAxes},
    {kMenuItem, "Swap Axes", QVRegrWindow::kMsgSwapAxes},
    {kMenuSeparator},
    {kMenuItem, "Set Axes…", kMsgSetAxes},
};

} // namespace

// The sets are held by pointer and the same pointer goes to the plot, so they must outlive both.
QVRegrWindow::QVRegrWindow(BRect frame, QVRegrSets* sets)
    : PlotWindow(frame, "Regression", kProgram, kDataMenu, std::size(kDataMenu)), fSets(sets)
{
	fPlot = new QVZoziRaze(BRect(0, 0, 10, 10), "QVZoziRaze", B_FOLLOW_ALL,
	                       B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE, fSets);
	fDisplays = new QVRegrFrame(BRect(0, 0, 200, 100), "DispFrame", B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                            B_WILL_DRAW);
	AttachPlot(fPlot, fDisplays);
}

void QVRegrWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgResetAxes:
		_Rescale();
		_AskTablesAgain();
		break;
	case kMsgSwapAxes:
		SwapAxes();
		break;
	// Posted by QVTableAsk from its own thread; the answer is taken here, on the window's side, so
	// the sets are not touched from that thread.
	case kMsgTableFigures:
		_TakeTableFigures(message);
		break;
	default:
		PlotWindow::MessageReceived(message);
		break;
	}
}

long QVRegrWindow::CountSets() const
{
	return fSets->NumSets();
}

QVData* QVRegrWindow::DataSet(long index) const
{
	return fSets->DataSet(index);
}

const STableSet* QVRegrWindow::TableSetAt(long index) const
{
	const QVRegrData* set = fSets->DisplayData(index);
	return set != nullptr ? set->TableSet() : nullptr;
}

QVData* QVRegrWindow::AddTableSet(const STableSet& table)
{
	// The lock covers just the change to the sets, since AddDisplay and AskTables lock the window
	// themselves.
	QVRegrData* set;
	{
		LooperLock lock(this);
		set = fSets->AddTableSet(table);
	}
	AddDisplay(set);
	AskTables();
	return set->Data();
}

bool QVRegrWindow::HasStatus(EDataStatus status) const
{
	return fSets->HasStatus(status);
}

BView* QVRegrWindow::StatisticsView(long index) const
{
	// The panel's boxes follow the order of the sets: one is added for each set, and RemoveSet
	// drops box and set at the same index, so one index serves both.
	return fDisplays->DisplayView(index)->DisplayView();
}

void QVRegrWindow::AddDisplay(QVRegrData* set)
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	fDisplays->AddDisplay(set);
	PanelInUse();
}

void QVRegrWindow::AddDocumentSet(QVData* data, const SSetLook& look)
{
	// The look is set before the panel is given the set. The axes are left alone here;
	// DocumentOpened fits them.
	QVRegrData* set = fSets->AddSet(data);
	ApplyLook(set, look);
	AddDisplay(set);
}

void QVRegrWindow::DocumentOpened()
{
	_Rescale();
}

void QVRegrWindow::ReDraw()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	fDisplays->RefreshDisplays();
	Chrome()->AdjustScrollBar();
	fPlot->Refresh();
}

void QVRegrWindow::ClearStatus(EDataStatus status)
{
	{
		// A window that can't be locked ends the whole call, before any table is asked. Otherwise
		// the lock ends with this block, and the two calls after it take their own.
		LooperLock lock(this);
		if (!lock.IsLocked())
			return;
		if (fSets->ClearStatus(status))
			NoteChange();
	}
	AskTables();
	ReDraw();
}

// Rows may have come since a table's figures were computed; a set whose
// figures are being asked for now is left to that request.
void QVRegrWindow::_AskTablesAgain()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	for (long i = 0; i < fSets->NumSets(); i++) {
		QVRegrData* set = fSets->DisplayData(i);
		// Recalculate has to come before AskTables, which passes over every set that is not stale.
		if (set->IsTableSet() && fAsks.count(set->Data()->Key()) == 0)
			set->Recalculate();
	}
	AskTables();
}

void QVRegrWindow::AskTables()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	bool asked = false;
	for (long i = 0; i < fSets->NumSets(); i++) {
		QVRegrData* set = fSets->DisplayData(i);
		if (!set->IsTableSet() || !set->TableStale())
			continue;
		const int64 key = set->Data()->Key();
		// Erasing destroys the old request, which cancels its queries and waits for its thread.
		// The new one starts after that, so a set has at most one request under way.
		fAsks.erase(key);
		BMessage done(kMsgTableFigures);
		done.AddInt64("set", key);
		// Tells this request from an earlier one for the same set. If request 4 posted its message
		// just before the set went stale again, request 5 is stored under the same key and the
		// late message, still carrying 4, is dropped.
		done.AddInt64("serial", ++fAskSerial);
		const int64 drawn = set->TableSet()->points > 0 ? set->TableSet()->points : kDrawnPoints;
		// A set with points 50000 asks for at most 50000 rows, one with points 0 for at most
		// kDrawnPoints. Once the sample has been taken this is 0, and just the sums are computed.
		const int64 points = set->TableSampled() ? 0 : drawn;
		// The thread starts in the constructor, so `done` must be complete, key and serial
		// included, before this line.
		fAsks[key] = {std::make_unique<QVTableAsk>(*set->TableSet(), points, this, done),
		              fAskSerial};
		// Marked stale again only by a change that needs another request.
		set->SetTableStale(false);
		set->SetTableNote("Asking " + TableSetServerName(*set->TableSet()) + "\u2026");
		asked = true;
	}
	if (asked)
		fDisplays->RefreshDisplays();
}

// An answer for a request given up since (a later change asked again) is
// passed over: its request is gone.
void QVRegrWindow::_TakeTableFigures(BMessage* message)
{
	// Serials start at 1, so a message without one reads as 0 and matches no request.
	int64 key = 0, serial = 0;
	message->FindInt64("set", &key);
	message->FindInt64("serial", &serial);
	auto found = fAsks.find(key);
	if (found == fAsks.end() || found->second.serial != serial)
		return;
	// The message is posted shortly before the thread ends; Take joins the thread before moving
	// the answer out. With the thread ended, the erase that follows has nothing left to wait for.
	QVTableAsk::SAnswer answer = found->second.ask->Take();
	fAsks.erase(found);
	QVRegrData* set = fSets->FindSet(key);
	if (set == nullptr || !set->IsTableSet())
		return;
	// Earlier sums stay in the set. Its stale flag was cleared when it was asked for, so a failed
	// request is not repeated by itself; Reset Axes asks again.
	if (!answer.answered) {
		set->SetTableNote("Not computed: " + answer.whyNot);
		ReDraw();
		show_info_alert("fAlert", answer.whyNot.c_str());
		return;
	}
	// The records go in first, as the ranges are applied to them. The ranges are the set's present
	// ones, not those copied when the request began. SetTableSampled then keeps later requests
	// from fetching the rows again.
	if (answer.withSample) {
		AddSampleRecords(answer.sample, set->Data());
		ApplyTableRanges(*set->TableSet(), set->Data());
		set->SetTableSampled();
	}
	set->SetTableSums(answer.sums);
	char when[32];
	strftime(when, sizeof(when), "%H:%M:%S", localtime(&answer.computed));
	set->SetTableNote(std::string("Computed at ") + when);
	// The box grew with its figures: the panel is laid out anew to show it.
	fDisplays->RefreshDisplays();
	fDisplays->ResizeToPreferred();
	// A hidden panel stays hidden.
	if (Chrome()->PanelShown())
		Chrome()->ShowHideDisplay(true);
	ReDraw();
	// Only an answer that brought points fits the axes; one with sums alone leaves the user's view
	// as it is.
	if (answer.withSample) {
		_Rescale();
		RecordsChanged();
	}
}

void QVRegrWindow::SwapAxes()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	fSets->SwapAxes();
	// AskTables locks the window again inside this lock, which works because a looper's lock can
	// be taken repeatedly by the thread that holds it.
	AskTables();
	// Flipped, not set: a second swap brings it back to false, the state the sets came in.
	fSwapped = !fSwapped;
	// A document keeps which field is X.
	NoteChange();
	fPlot->Invalidate();
	fDisplays->RefreshDisplays();
}

void QVRegrWindow::_Rescale()
{
	LooperLock lock(this);
	if (!lock.IsLocked())
		return;
	fPlot->Rescale();
	Chrome()->PositionOdometer();
}

SSetLook QVRegrWindow::SetLook(long index) const
{
	// All three parts are filled in, so ApplyLook with this result restores the whole look.
	const QVRegrData* set = fSets->DisplayData(index);
	SSetLook look;
	look.color = int32(ColorToValue(set->DataColor()));
	look.mark = int16(set->PlotMark());
	look.line = int16(set->LineType());
	return look;
}

void QVRegrWindow::ApplyLook(QVRegrData* set, const SSetLook& look)
{
	if (look.color.has_value())
		set->SetDataColor(ValueToColor(*look.color));
	if (look.mark.has_value())
		set->SetPlotMark(EPlotMark(*look.mark));
	if (look.line.has_value())
		set->SetLineType(LineTypeOf(*look.line));
}

// #pragma mark - undo

bool QVRegrWindow::IsUndoable(const BMessage* message) const
{
	return message->what == kMsgSwapAxes || PlotWindow::IsUndoable(message);
}

void QVRegrWindow::WriteChoices(BMessage* choices) const
{
	BMessage kept;
	kept.AddBool("swapped", fSwapped);
	// A table set's marks are its ranges, which an undo gives back.
	for (long i = 0; i < fSets->NumSets(); i++) {
		const STableSet* table = fSets->DisplayData(i)->TableSet();
		if (table == nullptr)
			continue;
		// Declared inside the loop so that each table set starts with empty messages; reused ones
		// would gather the fields of the sets before. With table sets at 0 and 2, two
		// "tableranges" entries are kept, with index 0 and 2.
		BMessage ranges, item;
		ArchiveTableSet(*table, &item);
		ranges.AddInt32("index", int32(i));
		ranges.AddMessage(kTableSetField, &item);
		kept.AddMessage("tableranges", &ranges);
	}
	choices->AddMessage(kKeptChoicesField, &kept);
	PlotWindow::WriteChoices(choices);
}

void QVRegrWindow::ReadChoices(const BMessage& choices)
{
	BMessage kept;
	// Swaps only when the kept state differs from the present one: kept true and now false swaps
	// once, equal states do nothing. Without kept choices `kept` stays empty, and _ReadTableRanges
	// finds no entries in it.
	if (choices.FindMessage(kKeptChoicesField, &kept) == B_OK &&
	    kept.FindBool("swapped", 0) != fSwapped)
		SwapAxes();
	_ReadTableRanges(kept);
	PlotWindow::ReadChoices(choices);
	ReDraw();
}

void QVRegrWindow::_ReadTableRanges(const BMessage& kept)
{
	BMessage ranges, item;
	for (int32 i = 0; kept.FindMessage("tableranges", i, &ranges) == B_OK; i++) {
		STableSet read;
		std::string whyNot;
		// The index may now name another set or none. An entry is skipped unless the set there is
		// a table set, the archive reads, and both describe the same table.
		QVRegrData* set = fSets->DisplayData(ranges.FindInt32("index", 0));
		if (set == nullptr || set->TableSet() == nullptr ||
		    ranges.FindMessage(kTableSetField, &item) != B_OK ||
		    !UnarchiveTableSet(item, &read, &whyNot) || !SameTable(read, *set->TableSet()))
			continue;
		STableSet* table = set->TableSet();
		// Just the ranges are taken over; the table's other settings stay. They are then applied
		// to the records already loaded, and the set is recalculated so that its sums are asked
		// for anew.
		table->ranges = read.ranges;
		ApplyTableRanges(*table, set->Data());
		set->Recalculate();
	}
	AskTables();
}

void QVRegrWindow::RestoreSetLook(long index, const SSetLook& look)
{
	ApplyLook(fSets->DisplayData(index), look);
}

// The axes fit the sets that stay (or stay as they are when none does).
void QVRegrWindow::RemoveSet(long index)
{
	// The key is read while the data still exists. Giving up the request first means no answer can
	// arrive for a set that is gone.
	if (const QVData* data = fSets->DataSet(index))
		fAsks.erase(data->Key());
	// The box was handed a pointer to the set, so it goes before the set does.
	fDisplays->RemoveDisplay(index);
	fSets->RemoveSet(index);
	Chrome()->AdjustScrollBar();
	_Rescale();
	// Rescale returns without redrawing when no set, or no point to show, is left; this clears the
	// removed set's points in that case too.
	fPlot->Invalidate();
}
