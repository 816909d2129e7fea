// The messages both plotters' application objects take.
#include "plotwindow/PlotApplication.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>

#include "datamodel/QVData.h"
#include "platform/app/AppDefs.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "platform/storage/BFile.h"
#include "platform/storage/DataCache.h"
#include "platform/storage/FileContents.h"
#include "platform/support/ByteBuffer.h"
#include "plotwindow/DataSetsBuild.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotFileSide.h"
#include "plotwindow/PlotWindow.h"
#include "plotwindow/ReferencedSets.h"
#include "plotwindow/TextTableSets.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

bool sForExport = false;

// Posted by the thread that built a large message's sets.
constexpr uint32 kMsgSetsBuilt = 'PAsb';

// "Receiving about 1,200,000 records…": the estimate to two figures.
std::string ProgressTitle(long records)
{
	long scale = 1;
	while (records / scale >= 100)
		scale *= 10;
	std::string digits = std::to_string((records + scale / 2) / scale * scale);
	std::string grouped;
	for (size_t i = 0; i < digits.size(); i++) {
		if (i > 0 && (digits.size() - i) % 3 == 0)
			grouped += ',';
		grouped += digits[i];
	}
	return "Receiving about " + grouped + " records\u2026";
}

// A document opened from the desktop: the first file of the refs message
// (the others are ignored) read into `document`. Another type shows the
// "fAlert" alert, a file that cannot be read or holds no set the "OFile" one,
// each naming the file, with a line on stderr. False when there is nothing to
// take.
bool ReadDesktopDocument(const BMessage* refs, const SPlotProgram& program, BMessage* document)
{
	entry_ref ref;
	if (refs->FindRef("refs", &ref) != B_OK)
		return false;
	std::string why;
	status_t read = ReadGivenDocument(ref, program, document, &why);
	if (read == B_BAD_TYPE)
		TellNotOpened("fAlert", "Can't Open This Type Of File", ref, why);
	else if (read != B_OK)
		TellNotOpened("OFile", "Can't Open This File", ref, why);
	return read == B_OK;
}

} // namespace

PlotApplication::PlotApplication(const SPlotProgram& program)
    : BApplication(program.signature,
                   B_MULTIPLE_LAUNCH | (sForExport ? uint32(B_ARGV_ONLY | B_NOT_IN_ROSTER) : 0)),
      fProgram(program)
{
}

// The files received go back to the cache's sweep, which removes those that
// nobody else holds.
PlotApplication::~PlotApplication()
{
	fBuild.reset();
	fWaiting.clear();
	for (int fd : fHeldFiles)
		close(fd);
	std::string cache;
	if (!fHeldFiles.empty() && DataCacheFolder(&cache, nullptr) == B_OK)
		RemoveUnusedCacheFiles(cache, time(nullptr));
}

void PlotApplication::SetPlotWindow(PlotWindow* window)
{
	fPlotWindow = window;
	fWindowMessenger = BMessenger(window);
}

void PlotApplication::StartForExport()
{
	sForExport = true;
}

void PlotApplication::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgDataSets:
		_ReceiveDataSets(message);
		break;
	case kMsgSetsBuilt:
		_BuildDone();
		break;
	case kMsgMarks: {
		// A message handed over directly (a document read from a file) is
		// not the loop's to give away: it is copied.
		BMessage* marks = CurrentMessage() == message ? DetachCurrentMessage() : nullptr;
		MarkData(marks != nullptr ? marks : new BMessage(*message));
		break;
	}
	case kMsgSetDisplay: {
		if (fPlotWindow == nullptr) {
			SetDisplays(message);
			break;
		}
		{
			LooperLock lock(fPlotWindow);
			fPlotWindow->BeginUndoStep();
		}
		SetDisplays(message);
		LooperLock lock(fPlotWindow);
		fPlotWindow->EndUndoStep();
		break;
	}
	case B_SIMPLE_DATA:
		_ReceiveDropped(message);
		break;
	case kMsgTableText: {
		const void* text = nullptr;
		ssize_t size = 0;
		if (message->FindData("text", B_RAW_TYPE, &text, &size) == B_OK)
			ReceiveTableText(static_cast<const char*>(text), size_t(size), "Pasted");
		break;
	}
	default:
		BApplication::MessageReceived(message);
		break;
	}
}

void PlotApplication::_ReceiveDataSets(BMessage* message)
{
	// Built sets come back through the loop: without one (an export from the
	// command line) they are built at once.
	bool inTurn = fBuild == nullptr && fWaiting.empty();
	if (!IsRunning() || (inTurn && !IsLargeDataSets(*message, nullptr))) {
		std::vector<std::string> damage;
		std::vector<std::unique_ptr<QVData>> sets = DataSetsOf(*message, kSkipUnknown, &damage);
		_AddDataSets(std::move(sets), SetLooksOf(*message), damage, fSource);
		return;
	}
	// As with marks, a message handed over directly is copied.
	BMessage* taken = CurrentMessage() == message ? DetachCurrentMessage() : nullptr;
	fWaiting.push_back(
	    {std::unique_ptr<BMessage>(taken != nullptr ? taken : new BMessage(*message)), fSource});
	_StartWaitingBuilds();
}

// Small messages at the head of the queue are added at once, up to the next
// large one, whose build starts.
void PlotApplication::_StartWaitingBuilds()
{
	while (fBuild == nullptr && !fWaiting.empty()) {
		SWaitingSets next = std::move(fWaiting.front());
		fWaiting.pop_front();
		if (next.held >= 0) {
			_StartDataFileBuild(std::move(next));
			continue;
		}
		long records = 0;
		if (!IsLargeDataSets(*next.message, &records)) {
			std::vector<std::string> damage;
			std::vector<std::unique_ptr<QVData>> sets =
			    DataSetsOf(*next.message, kSkipUnknown, &damage);
			_AddDataSets(std::move(sets), SetLooksOf(*next.message), damage, next.source);
			continue;
		}
		fBuildSource = next.source;
		fBuildLooks = SetLooksOf(*next.message);
		fBuild = std::make_unique<DataSetsBuild>(std::move(next.message), this, kMsgSetsBuilt);
		fProgressTitle = ProgressTitle(records);
		LooperLock lock(fPlotWindow);
		fTitleBeforeBuild = fPlotWindow->Title();
		fPlotWindow->SetTitle(fProgressTitle.c_str());
	}
}

void PlotApplication::_StartDataFileBuild(SWaitingSets next)
{
	fBuildFile = entry_ref();
	next.message->FindRef("refs", &fBuildFile);
	fBuildSource = next.source;
	// A data file keeps no looks: its sets take the next ones.
	fBuildLooks.clear();
	int fd = next.held;
	std::shared_ptr<BMessage> refs(std::move(next.message));
	fBuild = std::make_unique<DataSetsBuild>(
	    [fd, refs](std::vector<std::unique_ptr<QVData>>* sets, std::vector<std::string>*,
	               std::string* failure) { ReadReferencedSets(fd, *refs, sets, failure); },
	    this, kMsgSetsBuilt);
	fProgressTitle = "Opening " + fBuildFile.name + "\u2026";
	LooperLock lock(fPlotWindow);
	fTitleBeforeBuild = fPlotWindow->Title();
	fPlotWindow->SetTitle(fProgressTitle.c_str());
}

void PlotApplication::_BuildDone()
{
	if (fBuild == nullptr)
		return;
	std::vector<std::string> damage;
	std::string failure;
	std::vector<std::unique_ptr<QVData>> sets = fBuild->TakeSets(&damage, &failure);
	fBuild.reset();
	// The window closed while the sets were built: the program is quitting.
	if (!fWindowMessenger.IsValid()) {
		fWaiting.clear();
		return;
	}
	{
		LooperLock lock(fPlotWindow);
		// A title set meanwhile (a document opened) stays.
		if (fProgressTitle == fPlotWindow->Title())
			fPlotWindow->SetTitle(fTitleBeforeBuild.c_str());
	}
	if (!failure.empty())
		TellNotOpened("OFile", "Can't Open This File", fBuildFile, failure);
	else
		_AddDataSets(std::move(sets), fBuildLooks, damage, fBuildSource);
	fBuildFile = entry_ref();
	_StartWaitingBuilds();
}

// What the sets did not take is told, and makes the window's document changed:
// a save would keep only what was read. An export says it on its own.
void PlotApplication::_AddDataSets(std::vector<std::unique_ptr<QVData>> sets,
                                   const std::vector<SSetLook>& looks,
                                   const std::vector<std::string>& damage,
                                   const std::string& source)
{
	std::vector<QVData*> added;
	for (size_t i = 0; i < sets.size(); i++) {
		added.push_back(sets[i].get());
		AddDisplaySet(sets[i].release(), i < looks.size() ? looks[i] : SSetLook());
	}
	std::string title = TitleFor(added);
	if (!title.empty()) {
		LooperLock lock(fPlotWindow);
		fPlotWindow->SetTitle(title.c_str());
	}
	fPlotWindow->PostMessage(kMsgResetAxes);
	fPlotWindow->RecordsChanged();
	if (damage.empty())
		return;
	{
		LooperLock lock(fPlotWindow);
		fPlotWindow->NoteChange();
	}
	if (sForExport) {
		fExportDamage.insert(fExportDamage.end(), damage.begin(), damage.end());
		return;
	}
	PlotFileSide::AlertDamage(source, damage);
}

// Marks the user applied would be lost with the window: they make the
// document changed.
void PlotApplication::MarkData(BMessage* message)
{
	std::unique_ptr<BMessage> marks(message);
	if (marks == nullptr || !fPlotWindow->AllowMarking())
		return;
	// Every set's records take their marks before any set is recalculated:
	// a set's figures never come from marks only partly applied.
	{
		LooperLock lock(fPlotWindow);
		fPlotWindow->BeginUndoStep();
		for (long i = 0; i < fPlotWindow->CountSets(); i++)
			fPlotWindow->DataSet(i)->MarkData(marks.get());
		fPlotWindow->NoteChange();
	}
	RecalculateSets();
	LooperLock lock(fPlotWindow);
	fPlotWindow->EndUndoStep();
}

// A plot document from the desktop is taken as data sent by a program: it
// sets the title and does not become the window's document.
void PlotApplication::RefsReceived(BMessage* message)
{
	if (IsDataFileReference(*message) || _IsGivenDataFile(*message)) {
		_ReceiveDataFile(message);
		return;
	}
	BMessage document;
	if (!ReadDesktopDocument(message, fProgram, &document))
		return;
	// The sets of this message came from that file.
	entry_ref ref;
	message->FindRef("refs", &ref);
	fSource = ref.name;
	MessageReceived(&document);
	fSource.clear();
}

// A version-2 data file of another name (an old file upgrader converted)
// opens as one, once it is of a type the program opens.
bool PlotApplication::_IsGivenDataFile(const BMessage& refs) const
{
	entry_ref ref;
	std::string why;
	return refs.FindRef("refs", &ref) == B_OK && CheckGivenDocument(ref, fProgram, &why) == B_OK &&
	       StartsAsDataFile(ref);
}

void PlotApplication::AddFileSets(std::vector<std::unique_ptr<QVData>> sets,
                                  const std::string& source)
{
	_AddDataSets(std::move(sets), {}, {}, source);
}

void PlotApplication::_ReceiveDropped(const BMessage* message)
{
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++) {
		// A file that cannot be read is told as the desktop's would be.
		std::string type;
		status_t typed = GetDocumentType(ref, &type);
		if (typed != B_OK)
			type.clear();
		if (typed == B_ENTRY_NOT_FOUND || IsDocumentOf(type, fProgram) || !MayBeTextTable(type)) {
			BMessage refs(B_REFS_RECEIVED);
			refs.AddRef("refs", &ref);
			RefsReceived(&refs);
			continue;
		}
		_ReceiveTableFile(ref);
	}
}

void PlotApplication::_ReceiveTableFile(const entry_ref& ref)
{
	BFile file(&ref, B_READ_ONLY);
	ByteBuffer bytes;
	status_t read = file.InitCheck();
	if (read == B_OK)
		read = ReadFileContents(&file, &bytes);
	if (read != B_OK) {
		TellNotOpened("OFile", "Can't Open This File", ref, strerror_status(read));
		return;
	}
	ReceiveTableText(bytes.data(), bytes.size(), ref.name, ref.Path());
}

bool PlotApplication::ReceiveTableText(const char* bytes, size_t size, const std::string& name,
                                       const std::string& path)
{
	const std::string shown = path.empty() ? name : path;
	BMessage sets;
	std::vector<std::string> notes;
	std::string whyNot;
	if (!ReadTextTableSets(bytes, size, name, &sets, &notes, &whyNot)) {
		fprintf(stderr, "%s: %s: not opened: %s\n", program_invocation_short_name, shown.c_str(),
		        whyNot.c_str());
		std::string text = "Can't Open This Table: " + name + " (" + whyNot + ")";
		show_info_alert("OFile", text.c_str());
		return false;
	}
	fSource = name;
	MessageReceived(&sets);
	fSource.clear();
	if (notes.empty())
		return true;
	std::string text = "The Table Named " + name + " Was Added:";
	for (const std::string& note : notes) {
		fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, shown.c_str(), note.c_str());
		text += "\n" + note;
	}
	show_info_alert("TableRead", text.c_str());
	return true;
}

void PlotApplication::_ReceiveDataFile(BMessage* refs)
{
	entry_ref ref;
	refs->FindRef("refs", &ref);
	int fd = HoldFile(ref.Path());
	if (fd < 0) {
		TellNotOpened("OFile", "Can't Open This File", ref, strerror(errno));
		return;
	}
	fHeldFiles.push_back(fd);
	// An export reads at once: it has no loop to come back through.
	if (!IsRunning()) {
		std::vector<std::unique_ptr<QVData>> sets;
		std::string why;
		if (ReadReferencedSets(fd, *refs, &sets, &why) != B_OK)
			TellNotOpened("OFile", "Can't Open This File", ref, why);
		else
			_AddDataSets(std::move(sets), {}, {}, ref.name);
		return;
	}
	fWaiting.push_back({std::make_unique<BMessage>(*refs), ref.name, fd});
	_StartWaitingBuilds();
}
