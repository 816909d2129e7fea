// The window upgrader shows when it has no files to convert.
#include "upgrader/QVDropWindow.h"

#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BFont.h"
#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"

// Takes dropped files and shows what became of them, leaving the conversion to the application. A
// drop reaches the view, which posts it on as B_REFS_RECEIVED; the results come back to the window
// as kMsgConverted, and the view draws them below this explanation. Draw walks the array until the
// nullptr, which must stay last.
const char* const QVDropWindow::kExplanation[] = {
    "Drop old data files (*.qvdata) here.",
    "Each is converted to a version-2 data file under its own",
    "name, and the old file is kept as NAME.old.",
    nullptr,
};

namespace {

constexpr float kMargin = 12;
// The results kept below the explanation.
constexpr size_t kMaxLines = 6;

} // namespace

QVDropView::QVDropView(BRect frame) : BView(frame, "drop", B_FOLLOW_ALL, B_WILL_DRAW)
{
}

void QVDropView::AttachedToWindow()
{
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
	SetAcceptsDroppedFiles(true);
}

void QVDropView::Draw(BRect)
{
	font_height height;
	GetFontHeight(&height);
	const float line = height.ascent + height.descent + height.leading + 2;
	// DrawString places text by its baseline, so the first line starts one ascent below the
	// margin.
	float y = kMargin + height.ascent;
	SetHighColor(0, 0, 0);
	for (int i = 0; QVDropWindow::kExplanation[i] != nullptr; i++, y += line)
		DrawString(QVDropWindow::kExplanation[i], BPoint(kMargin, y));
	y += line / 2;
	SetHighColor(40, 40, 120);
	for (const std::string& text : fLines) {
		DrawString(text.c_str(), BPoint(kMargin, y));
		y += line;
	}
}

void QVDropView::MessageReceived(BMessage* message)
{
	entry_ref dropped;
	// FindRef only tests that there is at least one file; other messages take the usual path.
	if (message->what != B_SIMPLE_DATA || message->FindRef("refs", &dropped) != B_OK) {
		BView::MessageReceived(message);
		return;
	}
	// The copy keeps every dropped file, so one drop becomes one batch with one report.
	BMessage refs(*message);
	refs.what = B_REFS_RECEIVED;
	be_app->PostMessage(&refs);
}

void QVDropView::AddLine(const std::string& line)
{
	fLines.push_back(line);
	// Drops from the front: with a limit of 6, the seventh line pushes out the oldest.
	if (fLines.size() > kMaxLines)
		fLines.erase(fLines.begin(), fLines.end() - kMaxLines);
	Invalidate();
}

QVDropWindow::QVDropWindow()
    : BWindow(BRect(100, 100, 519, 259), "upgrader", B_TITLED_WINDOW, B_NOT_ZOOMABLE)
{
	fView = new QVDropView(Bounds());
	AddChild(fView);
}

void QVDropWindow::MessageReceived(BMessage* message)
{
	if (message->what != kMsgConverted) {
		BWindow::MessageReceived(message);
		return;
	}
	const char* line;
	for (int32 i = 0; message->FindString("line", i, &line) == B_OK; i++)
		fView->AddLine(line);
}

bool QVDropWindow::QuitRequested()
{
	// Closing the window has to end the application too, as RefsReceived does not quit while
	// fWindow is set.
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}
