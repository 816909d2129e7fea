// The marker window: its layout and Apply.
#include "markdesk/QVMarkWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graph/KColorControl.h"
#include "markdesk/QVDataItemRow.h"
#include "markdesk/QVDataList.h"
#include "markdesk/RangeCount.h"
#include "markdesk/RecordsText.h"
#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BClipboard.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BStringView.h"
#include "services/broadcast/BroadcastToClients.h"
#include "services/Formatting.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

// Turns one selection message into a window, lets the user choose what happens to the records, and
// sends that choice to the suite's programs. The constructor takes what it needs from the message:
// the list reads the records, MarkedRanges the ranges. With ranges present, a RangeCount works on
// its own thread and posts kMsgRangeRows, upon which _TakeRangeRows fills the line below the
// colour control. That notice, Apply and Copy come in through MessageReceived.
constexpr uint32 kFollowLeftTop = B_FOLLOW_LEFT | B_FOLLOW_TOP;

} // namespace

QVMarkWindow::QVMarkWindow(const BMessage* message, BRect frame, const char* title,
                           window_look look, window_feel feel, uint32 flags)
    : BWindow(frame, title, look, feel, flags)
{
	fBackground = new BView(Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
	fBackground->SetViewColor(216, 216, 216);
	AddChild(fBackground);

	fList = new QVDataList(message, BRect(5, 5, 50, 50), "datalist", B_SINGLE_SELECTION_LIST,
	                       kFollowLeftTop, B_WILL_DRAW | B_NAVIGABLE);
	fMark = new BRadioButton(BRect(5, 5, 50, 20), "", "Mark", nullptr, kFollowLeftTop,
	                         B_WILL_DRAW | B_NAVIGABLE);
	fSuppress = new BRadioButton(BRect(5, 5, 50, 20), "", "Suppress", nullptr);
	fDelete = new BRadioButton(BRect(5, 5, 50, 20), "", "Delete", nullptr);
	fColor = new KColorControl(BRect(5, 5, 10, 10), "wcolor", "Select Color:", nullptr);
	fApply = new BButton(BRect(5, 5, 50, 20), "", "Apply", new BMessage(kMsgApply), kFollowLeftTop,
	                     B_WILL_DRAW | B_NAVIGABLE);
	// The rectangles above are only starting values. Each view gets its preferred size here
	// because _LayoutViews stacks the views by the frames they have then.
	for (BView* view :
	     {static_cast<BView*>(fList), static_cast<BView*>(fMark), static_cast<BView*>(fSuppress),
	      static_cast<BView*>(fDelete), static_cast<BView*>(fColor), static_cast<BView*>(fApply)}) {
		fBackground->AddChild(view);
		view->ResizeToPreferred();
	}
	fRanges = MarkedRanges(*message);
	// The line and the count are made together, so a non-null fCount implies a non-null
	// fRangeLine; _TakeRangeRows relies on that.
	if (!fRanges.empty()) {
		fRangeLine = new BStringView(BRect(5, 5, 50, 20), "rangerows",
		                             "Counting the rows the table holds here\u2026");
		fBackground->AddChild(fRangeLine);
		fCount = std::make_unique<RangeCount>(fRanges, this, kMsgRangeRows);
	}
	_LayoutViews();
	// Return applies unless a choice or button has the focus; Escape closes.
	SetDefaultButton(fApply);
	AddShortcut('C', 0, new BMessage(B_COPY));
	fMark->SetValue(B_CONTROL_ON);
	Show();
}

// Heading, list (with its scroll bar on the right when the rows pass it), the
// three choices and the colour control stacked at x = 5; Apply centred in the
// room right of the choices.
void QVMarkWindow::_LayoutViews()
{
	// A list without rows has no preferred size: it keeps the size of twelve
	// empty rows of its font.
	font_height height;
	be_plain_font->GetHeight(&height);
	float listWidth = 170;
	// With ascent 11.2, descent 2.6 and leading 0.5 a row is ceil(14.3) + 1 = 16 high, and twelve
	// rows are 192.
	float listHeight =
	    (std::ceil(height.ascent + height.descent + height.leading) + 1) * QVDataList::kVisibleRows;
	fList->GetPreferredSize(&listWidth, &listHeight);
	fList->ResizeTo(listWidth, listHeight);
	// Kept before the bar's width is added to listWidth, so that the heading spans the rows and
	// not the bar.
	const float rowsWidth = listWidth;
	if (fList->NeedsScrollBar()) {
		fScrollBar = new QVListScrollBar(BRect(0, 0, 10, listHeight), fList);
		float barWidth = 0, barHeight = 0;
		fScrollBar->GetPreferredSize(&barWidth, &barHeight);
		fScrollBar->ResizeTo(barWidth, listHeight);
		fScrollBar->SetResizingMode(kFollowLeftTop);
		fBackground->AddChild(fScrollBar);
		listWidth += barWidth + 1;
	}

	fHeading = new QVListHeading(BRect(5, 0, rowsWidth + 5, 23), fList);
	fHeading->SetViewColor(fBackground->ViewColor());
	fBackground->AddChild(fHeading);

	float radioHeight = fSuppress->Frame().Height();
	float colorHeight = fColor->Frame().Height();
	// The fixed parts cover the heading and the gaps. With a list of 192, radio buttons of 18 and
	// a colour control of 60 the height is 359; the stack below ends at 351.5, leaving a margin of
	// 7.5. This has to come before Apply is placed, which reads Bounds().
	ResizeTo(listWidth + 10, listHeight + 18 + 3 * radioHeight + colorHeight + 35);

	fList->MoveTo(5, fHeading->Frame().bottom + 5);
	if (fScrollBar != nullptr) {
		fScrollBar->MoveTo(fList->Frame().right + 1, fList->Frame().top);
		fList->AttachScrollBar(fScrollBar);
	}
	fMark->MoveTo(5, fList->Frame().bottom + 5);
	fSuppress->MoveTo(5, fMark->Frame().bottom + 5);
	fDelete->MoveTo(5, fSuppress->Frame().bottom + 5);
	fColor->MoveTo(5, fDelete->Frame().bottom + 2.5f);

	BRect apply = fApply->Frame();
	// With Suppress ending at 85 and the window at 180, the centre is 132.5; a button 60 wide then
	// starts at floor(102.5) = 102, a whole pixel.
	float centreX = (fSuppress->Frame().right + Bounds().right) / 2;
	float centreY = (fList->Frame().bottom + fColor->Frame().top) / 2;
	fApply->MoveTo(std::floor(centreX - apply.Width() / 2),
	               std::floor(centreY - apply.Height() / 2));
	_FitRangeLine();
}

QVMarkWindow::~QVMarkWindow()
{
	// The counting thread holds a pointer to this window. RangeCount's destructor clears it and
	// joins the thread, so nothing is posted once the rest of the window is torn down.
	fCount.reset();
}

// Below the colour control, the window grown to hold it.
void QVMarkWindow::_FitRangeLine()
{
	if (fRangeLine == nullptr)
		return;
	fRangeLine->ResizeToPreferred();
	fRangeLine->MoveTo(5, fColor->Frame().bottom + 5);
	// The width only grows, so a result shorter than the waiting text does not narrow the window;
	// the height is set afresh from the line's bottom on each call.
	const float width = std::max(fList->Frame().right + 5, fRangeLine->Frame().right + 5);
	ResizeTo(std::max(Bounds().Width(), width), fRangeLine->Frame().bottom + 5);
}

// "fit holds 12,345 rows here": each range's table, in the selection's
// order. A count that fails is told in an alert too.
void QVMarkWindow::_TakeRangeRows()
{
	// A notice that arrives after the count was taken finds nothing to do.
	if (fCount == nullptr)
		return;
	std::vector<int64> rows;
	std::string whyNot;
	bool counted = fCount->Take(&rows, &whyNot);
	fCount.reset();
	std::string text;
	// Counts of 12345 and 1 for the tables "fit" and "raw" give "fit holds 12,345 rows here; raw
	// holds 1 row here". A failed count skips the loop, so no partial result is shown.
	for (size_t i = 0; counted && i < rows.size() && i < fRanges.size(); i++) {
		if (i > 0)
			text += "; ";
		text += fRanges[i].set.table;
		text += " holds " + GroupedCount(rows[i]);
		text += rows[i] == 1 ? " row here" : " rows here";
	}
	if (!counted)
		text = "Not counted: " + whyNot;
	fRangeLine->SetText(text.c_str());
	_FitRangeLine();
	fRangeLine->Invalidate();
	if (!counted)
		show_info_alert("Marks", whyNot.c_str());
}

void QVMarkWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	const char* bytes = nullptr;
	// The second byte must end the string, so a longer key sequence that merely starts with Escape
	// goes on to the focused view.
	if (message->what == B_KEY_DOWN && message->FindString("bytes", &bytes) == B_OK &&
	    bytes[0] == B_ESCAPE && bytes[1] == '\0') {
		PostMessage(B_QUIT_REQUESTED);
		return;
	}
	BWindow::DispatchMessage(message, target);
}

void QVMarkWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgApply:
		_Apply();
		break;
	case B_COPY:
		_Copy();
		break;
	case kMsgRangeRows:
		_TakeRangeRows();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

BMessage* QVMarkWindow::MakeMarksMessage() const
{
	auto* marks = new BMessage(kMsgMarks);
	marks->AddInt32(kMarkColorField, fColor->Value());
	// Marked is what remains when neither of the other two buttons is on.
	EDataStatus status = eDataMarked;
	if (fSuppress->Value() == B_CONTROL_ON)
		status = eDataSuppressed;
	else if (fDelete->Value() == B_CONTROL_ON)
		status = eDataDeleted;
	marks->AddInt16(kMarkStatusField, int16(status));
	// Goes through the rows themselves and not the selection, so highlighting a row has no effect
	// on what is sent.
	for (int32 i = 0; i < fList->CountItems(); i++) {
		// Marks for only some of the records are never sent.
		if (marks->AddInt64(kRecordKeysField, fList->RowAt(i)->ItemKey()) != B_OK) {
			delete marks;
			return nullptr;
		}
	}
	for (const SMarkedRange& range : fRanges)
		AddMarkedRange(range, marks);
	return marks;
}

// Every listed record, as a table a spreadsheet or a plotter pastes.
void QVMarkWindow::_Copy()
{
	if (!be_clipboard->Lock())
		return;
	// The text is built before the old contents are cleared; Commit has to follow the last AddData
	// and come before Unlock, as it is what hands the new data over.
	std::string text = RecordsAsText(fList);
	be_clipboard->Clear();
	for (const char* type : {"text/plain", "text/tab-separated-values"})
		be_clipboard->Data()->AddData(type, B_MIME_TYPE, text.data(), ssize_t(text.size()), false);
	be_clipboard->Commit();
	be_clipboard->Unlock();
}

// Every listed record goes, selected or not; then the whole program ends,
// once the user has read which programs did not take the marks, if any.
void QVMarkWindow::_Apply()
{
	std::unique_ptr<BMessage> marks(MakeMarksMessage());
	// The estimate counts eight bytes for each 64-bit key: 1,000,000 rows make 8,000,000 bytes.
	// Returning here leaves the window open and the program running.
	if (marks == nullptr) {
		std::string text =
		    "The marks were not sent: " + MessageTooBig(8 * uint64(fList->CountItems())) + ".";
		(new BAlert("Marks", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
		            B_WARNING_ALERT))
		    ->Go();
		return;
	}
	std::vector<BroadcastFailure> failures =
	    BroadcastToClients(kSuitePattern, std::vector<const BMessage*>{marks.get()});
	if (!failures.empty()) {
		std::string text = "The marks did not reach every plot in time:";
		for (const BroadcastFailure& failure : failures)
			text += "\n" + failure.signature + " (team " + std::to_string(failure.team) +
			        "): " + strerror_status(failure.status);
		(new BAlert("Marks", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
		            B_WARNING_ALERT))
		    ->Go();
	}
	// Posted whether or not there were failures. BApplication::QuitRequested then asks the
	// program's other loopers, any further marker windows included, before the loop ends.
	be_app->PostMessage(B_QUIT_REQUESTED);
}
