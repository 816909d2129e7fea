// freqchart's application object.
#include "QVDistribution.h"

#include <memory>

#include "AppServices.h"
#include "BAlert.h"
#include "BString.h"
#include "LooperLock.h"
#include "PlotDocument.h"
#include "QVData.h"
#include "QVDistWindow.h"
#include "SuiteProtocol.h"

QVDistribution::QVDistribution() : PlotApplication(QVDistWindow::kProgram)
{
	QVDistFit::SetGroupWidthSource(&fSets);
	fWindow = new QVDistWindow(BRect(100, 100, 450, 450), &fSets);
	SetPlotWindow(fWindow);
	fWindow->Show();
}

QVDistribution::~QVDistribution()
{
	QVDistFit::SetGroupWidthSource(nullptr);
}

void QVDistribution::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgGroupSize:
		fWindow->PostMessage(message);
		break;
	default:
		PlotApplication::MessageReceived(message);
		break;
	}
}

void QVDistribution::AddDisplaySet(QVData* data)
{
	QVDistData* set;
	{
		LooperLock lock(fWindow);
		set = fSets.AddSet(data);
	}
	fWindow->AddDisplay(set);
}

std::string QVDistribution::TitleFor(const std::vector<QVData*>&) const
{
	if (fSets.NumSets() == 0)
		return "";
	BString title;
	fSets.Data(0)->MakeTitleString(&title, true);
	return title.String();
}

void QVDistribution::ApplyMarks(BMessage* marks)
{
	for (long i = 0; i < fSets.NumSets(); i++)
		fSets.Data(i)->MarkData(marks);
}

void QVDistribution::MarksApplied()
{
	BMessage reset(kMsgResetAxes);
	reset.AddBool(QVDistWindow::kMarksField, true);
	fWindow->PostMessage(&reset);
}

void QVDistribution::SetDisplays(BMessage* message)
{
	int64 key = 0;
	if (message->FindInt64(kDisplaySetField, &key) != B_OK)
		return;
	int32 color = 0;
	if (message->FindInt32(kMarkColorField, &color) != B_OK)
		color = 0;
	for (long i = 0; i < fSets.NumSets(); i++) {
		if (fSets.Data(i)->Key() != key)
			continue;
		{
			LooperLock lock(fWindow);
			fSets.DataSet(i)->SetDataColor(ValueToColor(color));
		}
		fWindow->ReDraw();
		return;
	}
}

void QVDistribution::AboutRequested()
{
	(new BAlert("", "Quorvel Distribution Tool V1.0.1 Final\nSets, marks and their spread.", "OK"))
	    ->Go();
}
