// freqchart's application object.
#include "freqchart/QVDistribution.h"

#include <memory>

#include "datamodel/QVData.h"
#include "freqchart/QVDistWindow.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "platform/support/BString.h"
#include "plotwindow/PlotDocument.h"
#include "services/AppServices.h"
#include "services/broadcast/SuiteProtocol.h"

QVDistribution::QVDistribution() : PlotApplication(QVDistWindow::kProgram)
{
	QVDistFit::SetGroupWidthSource(&fSets);
	fWindow = new QVDistWindow(BRect(100, 100, 450, 450), &fSets);
	SetPlotWindow(fWindow);
	fWindow->Show();
}

QVDistribution::~QVDistribution()
{
	// This body runs before the members are destroyed, so the fits' shared pointer is cleared
	// while fSets still exists.
	QVDistFit::SetGroupWidthSource(nullptr);
}

void QVDistribution::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgGroupSize:
		fWindow->PostMessage(message);
		break;
	case kMsgDataSets:
		_ReceiveTableSets(*message);
		PlotApplication::MessageReceived(message);
		break;
	case kMsgMarks:
		// A range marked on a plot of a table this one shows; the records'
		// keys and the recalculation follow as for any marks.
		if (fWindow->AllowMarking()) {
			LooperLock lock(fWindow);
			fSets.TakeMarkedRanges(*message);
		}
		PlotApplication::MessageReceived(message);
		break;
	default:
		PlotApplication::MessageReceived(message);
		break;
	}
}

void QVDistribution::_ReceiveTableSets(const BMessage& message)
{
	if (!message.HasData(kTableSetField, B_MESSAGE_TYPE))
		return;
	std::vector<std::string> damage;
	std::vector<STableSet> tables = TableSetsOf(message, &damage);
	for (const std::string& line : damage)
		show_info_alert("fAlert", ("Can't Show This Table Set: " + line).c_str());
	// The title and the recalculation follow as for the message's data sets.
	for (const STableSet& table : tables)
		fWindow->AddTableSet(table);
}

void QVDistribution::AddDisplaySet(QVData* data, const SSetLook& look)
{
	QVDistData* set;
	{
		LooperLock lock(fWindow);
		set = fSets.AddSet(data);
		QVDistWindow::ApplyLook(set, look);
	}
	fWindow->AddDisplay(set);
}

std::string QVDistribution::TitleFor(const std::vector<QVData*>&) const
{
	if (fSets.NumSets() == 0)
		return "";
	BString title;
	fSets.DataSet(0)->MakeTitleString(&title, true);
	return title.String();
}

// A group width the user chose stays: only "Reset Axes" and new data go back
// to the automatic one.
void QVDistribution::RecalculateSets()
{
	fWindow->Recalculate();
	fWindow->RecalcGroups();
}

void QVDistribution::SetDisplays(BMessage* message)
{
	int64 key = 0;
	if (message->FindInt64(kDisplaySetField, &key) != B_OK)
		return;
	int32 color = 0;
	if (message->FindInt32(kMarkColorField, &color) != B_OK)
		color = 0;
	QVDistData* set = fSets.FindSet(key);
	if (set == nullptr)
		return;
	{
		LooperLock lock(fWindow);
		set->SetDataColor(ValueToColor(color));
	}
	fWindow->ReDraw();
}

void QVDistribution::AboutRequested()
{
	(new BAlert("", "Quorvel Distribution Tool V1.0.1 Final\nSets, marks and their spread.", "OK"))
	    ->Go();
}
