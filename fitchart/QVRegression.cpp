// fitchart's application object.
#include "fitchart/QVRegression.h"

#include "datamodel/QVData.h"
#include "fitchart/QVRegrWindow.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "plotwindow/PlotDataSets.h"
#include "services/AppServices.h"
#include "services/broadcast/SuiteProtocol.h"

QVRegression::QVRegression() : PlotApplication(QVRegrWindow::kProgram)
{
	// The window works on the application's own sets, not on a copy. That is why the methods below
	// change them under the window's lock.
	fWindow = new QVRegrWindow(BRect(100, 100, 450, 450), &fSets);
	SetPlotWindow(fWindow);
	fWindow->Show();
}

void QVRegression::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgRegressionData:
		break;
	case kMsgDataSets:
		// Handles just the table sets in the message; the same message then goes on to the base
		// class.
		_ReceiveTableSets(message);
		PlotApplication::MessageReceived(message);
		break;
	case kMsgMarks: {
		// The ranges a table set takes are part of the marks' undo step.
		if (!fWindow->AllowMarking()) {
			// With marking not allowed, no undo step is opened and no table set takes a range.
			PlotApplication::MessageReceived(message);
			break;
		}
		{
			// The step opens before the ranges change, so that an undo can give the old ones back.
			// The lock is let go while the base class handles the marks, then taken again to close
			// the step; a return added in between would leave it open.
			LooperLock lock(fWindow);
			fWindow->BeginUndoStep();
			fSets.TakeMarkedRanges(*message);
		}
		PlotApplication::MessageReceived(message);
		LooperLock lock(fWindow);
		fWindow->EndUndoStep();
		break;
	}
	default:
		PlotApplication::MessageReceived(message);
		break;
	}
}

void QVRegression::AddDisplaySet(QVData* data, const SSetLook& look)
{
	QVRegrData* set;
	{
		// Released before AddDisplay, which locks the window itself.
		LooperLock lock(fWindow);
		set = fSets.AddSet(data);
		QVRegrWindow::ApplyLook(set, look);
	}
	fWindow->AddDisplay(set);
}

std::string QVRegression::TitleFor(const std::vector<QVData*>& added) const
{
	std::string title;
	for (const QVData* data : added) {
		// Sets named "a" and "b" give "a", then "a+", then "a+b". No sets give an empty title.
		if (!title.empty())
			title += "+";
		title += data->SetName();
	}
	return title;
}

void QVRegression::RecalculateSets()
{
	{
		LooperLock lock(fWindow);
		fSets.Recalculate();
	}
	// Table sets get their sums later, when the answers come; the redraw shows the other sets' new
	// results without waiting for them.
	fWindow->AskTables();
	fWindow->ReDraw();
}

// A table set that does not read is told, naming what is wrong with it; the
// others are shown, their figures asked for at once.
void QVRegression::_ReceiveTableSets(BMessage* message)
{
	if (!message->HasData(kTableSetField, B_MESSAGE_TYPE))
		return;
	std::vector<std::string> damage;
	std::vector<STableSet> tables = TableSetsOf(*message, &damage);
	for (const std::string& line : damage)
		show_info_alert("fAlert", ("Can't Show This Table Set: " + line).c_str());
	std::string title;
	for (const STableSet& table : tables) {
		QVData* data = fWindow->AddTableSet(table);
		if (!title.empty())
			title += "+";
		title += data->SetName();
	}
	// Empty when no table set could be read, and the window then keeps its title.
	if (title.empty())
		return;
	LooperLock lock(fWindow);
	fWindow->SetTitle(title.c_str());
}

void QVRegression::SetDisplays(BMessage* message)
{
	int64 key = 0;
	if (message->FindInt64(kDisplaySetField, &key) != B_OK)
		return;
	// A message without a key, or with one that no set has, changes nothing.
	QVRegrData* set = fSets.FindSet(key);
	if (set == nullptr)
		return;
	int16 mark = 0, line = 0;
	int32 color = 0;
	// Unlike ApplyLook, a missing part does not keep the set's own: a message with just the key
	// sets mark, colour and line all to 0.
	if (message->FindInt16(kDisplayMarkField, &mark) != B_OK)
		mark = 0;
	if (message->FindInt32(kMarkColorField, &color) != B_OK)
		color = 0;
	if (message->FindInt16(kLineKindField, &line) != B_OK)
		line = 0;
	{
		LooperLock lock(fWindow);
		set->SetPlotMark(EPlotMark(mark));
		set->SetDataColor(ValueToColor(color));
		set->SetLineType(LineTypeOf(line));
	}
	// Called after the lock's block, as ReDraw locks for itself.
	fWindow->ReDraw();
}

void QVRegression::AboutRequested()
{
	(new BAlert("", "Quorvel Regression Tool V1.2.1 Final\nLines through sets, and their marks.",
	            "OK"))
	    ->Go();
}
