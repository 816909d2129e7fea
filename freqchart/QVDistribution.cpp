// freqchart's application object.
#include "QVDistribution.h"

#include <memory>

#include "AppServices.h"
#include "BAlert.h"
#include "BMimeType.h"
#include "BString.h"
#include "PlotDataSets.h"
#include "PlotDocument.h"
#include "QVData.h"
#include "QVDistWindow.h"
#include "SuiteProtocol.h"

namespace {

// Registers a type the desktop does not know yet; a known one stays as it is.
void RegisterType(const char* type, const char* glob)
{
	BMimeType mime(type);
	if (mime.InitCheck() != B_OK || mime.IsInstalled())
		return;
	if (glob != nullptr)
		mime.AddGlob(glob);
	mime.Install();
}

} // namespace

QVDistribution::QVDistribution() : BApplication(kFreqchartSignature, B_MULTIPLE_LAUNCH)
{
	RegisterType(kFreqchartSignature, nullptr);
	RegisterType(kDocumentType, "*.qvdist");
	QVDistFit::SetGroupWidthSource(&fSets);
	fWindow = new QVDistWindow(BRect(100, 100, 450, 450), &fSets);
	fWindow->Show();
}

QVDistribution::~QVDistribution()
{
	QVDistFit::SetGroupWidthSource(nullptr);
}

void QVDistribution::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgDataSets:
		_AddDataSets(message);
		break;
	case kMsgGroupSize:
		fWindow->PostMessage(message);
		break;
	case kMsgMarks: {
		// A message handed over directly (a document read from a file) is
		// not the loop's to give away: it is copied.
		BMessage* marks = CurrentMessage() == message ? DetachCurrentMessage() : nullptr;
		MarkData(marks != nullptr ? marks : new BMessage(*message));
		break;
	}
	case kMsgSetDisplay:
		SetDisplays(message);
		break;
	default:
		BApplication::MessageReceived(message);
		break;
	}
}

QVDistData* QVDistribution::AddDisplaySet(QVData* data)
{
	fWindow->Lock();
	QVDistData* set = fSets.AddSet(data);
	fWindow->Unlock();
	fWindow->AddDisplay(set);
	return set;
}

void QVDistribution::_AddDataSets(BMessage* message)
{
	for (std::unique_ptr<QVData>& data : DataSetsOf(*message, kSkipUnknown))
		AddDisplaySet(data.release());
	if (fSets.NumSets() > 0) {
		BString title;
		fSets.Data(0)->MakeTitleString(&title, true);
		fWindow->Lock();
		fWindow->SetTitle(title.String());
		fWindow->Unlock();
	}
	fWindow->PostMessage(kMsgResetAxes);
}

// Marks the user applied would be lost with the window: they make the
// document changed.
void QVDistribution::MarkData(BMessage* message)
{
	std::unique_ptr<BMessage> marks(message);
	if (marks == nullptr || !fWindow->AllowMarking())
		return;
	fWindow->Lock();
	for (long i = 0; i < fSets.NumSets(); i++)
		fSets.Data(i)->MarkData(marks.get());
	fWindow->NoteChange();
	fWindow->Unlock();
	fWindow->PostMessage(kMsgResetAxes);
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
		fWindow->Lock();
		fSets.DataSet(i)->SetDataColor(ValueToColor(color));
		fWindow->Unlock();
		fWindow->ReDraw();
		return;
	}
}

// A plot document from the desktop is taken as data sent by a program: it
// sets the title and does not become the window's document.
void QVDistribution::RefsReceived(BMessage* message)
{
	entry_ref ref;
	if (message->FindRef("refs", &ref) != B_OK)
		return;
	std::string type;
	status_t typed = GetDocumentType(ref, &type);
	if (typed == B_ENTRY_NOT_FOUND)
		return;
	if (typed != B_OK || type != kDocumentType) {
		(new BAlert("fAlert", "Can't Open This Type Of File", "OK"))->Go();
		return;
	}
	BMessage document;
	if (ReadDocument(ref, &document) != B_OK)
		return;
	MessageReceived(&document);
}

void QVDistribution::AboutRequested()
{
	(new BAlert("", "Quorvel Distribution Tool V1.0.1 Final\nSets, marks and their spread.",
	            "OK"))
	    ->Go();
}
