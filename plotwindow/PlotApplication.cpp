// The messages both plotters' application objects take.
#include "PlotApplication.h"

#include <memory>

#include "AppDefs.h"
#include "BAlert.h"
#include "PlotDataSets.h"
#include "PlotDocument.h"
#include "PlotWindow.h"
#include "QVData.h"
#include "SuiteProtocol.h"

namespace {

bool sForExport = false;

// A document opened from the desktop: the first file of the refs message
// (the others are ignored) read into `document` when it is of the program's
// type; another type shows the "fAlert" alert. False when there is nothing to
// take, a file that cannot be read included.
bool ReadDesktopDocument(const BMessage* refs, const SPlotProgram& program, BMessage* document)
{
	entry_ref ref;
	switch (CheckDocument(refs, program, &ref)) {
	case kNoDocument:
		return false;
	case kOtherType:
		(new BAlert("fAlert", "Can't Open This Type Of File", "OK"))->Go();
		return false;
	case kProgramDocument:
		break;
	}
	return ReadDocument(ref, document) == B_OK;
}

} // namespace

PlotApplication::PlotApplication(const SPlotProgram& program, const char* glob)
    : BApplication(program.signature, B_MULTIPLE_LAUNCH | (sForExport ? uint32(B_ARGV_ONLY) : 0)),
      fProgram(program)
{
	if (!sForExport)
		RegisterProgramTypes(program, glob);
}

void PlotApplication::StartForExport()
{
	sForExport = true;
}

void PlotApplication::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgDataSets:
		_AddDataSets(message);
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

void PlotApplication::_AddDataSets(BMessage* message)
{
	std::vector<QVData*> added;
	for (std::unique_ptr<QVData>& data : DataSetsOf(*message, kSkipUnknown)) {
		added.push_back(data.get());
		AddDisplaySet(data.release());
	}
	std::string title = TitleFor(added);
	if (!title.empty()) {
		fPlotWindow->Lock();
		fPlotWindow->SetTitle(title.c_str());
		fPlotWindow->Unlock();
	}
	fPlotWindow->PostMessage(kMsgResetAxes);
}

// Marks the user applied would be lost with the window: they make the
// document changed.
void PlotApplication::MarkData(BMessage* message)
{
	std::unique_ptr<BMessage> marks(message);
	if (marks == nullptr || !fPlotWindow->AllowMarking())
		return;
	fPlotWindow->Lock();
	ApplyMarks(marks.get());
	fPlotWindow->NoteChange();
	fPlotWindow->Unlock();
	MarksApplied();
}

// A plot document from the desktop is taken as data sent by a program: it
// sets the title and does not become the window's document.
void PlotApplication::RefsReceived(BMessage* message)
{
	BMessage document;
	if (ReadDesktopDocument(message, fProgram, &document))
		MessageReceived(&document);
}
