// BPrintJob: printing views on a QPrinter, a page at a time. Page setup and
// job setup are the toolkit's dialogs (QPageSetupDialog, QPrintDialog); the
// job dialog offers a PDF file, which is where the job goes when no printer
// exists. Coordinates are points (1/72 inch): the paper rectangle starts at
// (0, 0), the printable rectangle lies inside it, and DrawView places a view
// relative to the printable rectangle's top-left corner.
//
// The settings travel as a message ("paper" and "printable" rectangles as
// the page lies, "landscape" when it lies turned, "printer" name, "file" for
// a PDF), so a window can keep its page setup and hand a copy to the next
// job.
//
// Tests install an answerer with set_print_hook: the dialogs then ask it
// instead of the screen, and it may send the job to a PDF file of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/support/BMessage.h"
#include "platform/support/BRect.h"

class BView;
class QPainter;
class QPrinter;

enum print_dialog
{
	B_PAGE_SETUP_DIALOG,
	B_JOB_SETUP_DIALOG,
};

struct print_dialog_record
{
	print_dialog dialog;
	std::string jobName;
};

struct print_dialog_answer
{
	bool accepted;
	// For the job setup: the PDF file to print to; empty for the printer.
	std::string pdfFile;
};

typedef std::function<print_dialog_answer(const print_dialog_record& dialog)> print_hook;
// An empty hook puts the dialogs on the screen again.
void set_print_hook(print_hook hook);

class BPrintJob
{
public:
	explicit BPrintJob(const char* jobName);
	~BPrintJob();

	// The page setup dialog: B_OK, or B_CANCELED when the user cancels.
	status_t ConfigPage();
	// The job setup dialog, where the printer or a PDF file is chosen.
	status_t ConfigJob();

	// Starts the job; CanContinue tells whether it could.
	void BeginJob();
	// Draws the part `rect` of the view and its children (in the view's
	// coordinates) with its top-left corner at `where` on the page.
	void DrawView(BView* view, BRect rect, BPoint where);
	// The same drawing onto any painter: an image, a picture, a vector file.
	static void DrawView(QPainter* painter, BView* view, BRect rect, BPoint where);
	// Ends the current page.
	void SpoolPage();
	// Ends the job: the pages go to the printer or the file.
	void CommitJob();
	void CancelJob();
	bool CanContinue() const { return fCanContinue; }

	BRect PaperRect();
	BRect PrintableRect();
	// A copy of the settings; the caller owns it.
	BMessage* Settings();
	// Takes ownership of `settings`.
	void SetSettings(BMessage* settings);

private:
	QPrinter* _Printer();
	void _ApplySettings();
	void _KeepSettings();
	static void _DrawTree(QPainter* painter, BView* view, BRect rect);

	std::string fName;
	std::unique_ptr<QPrinter> fPrinter;
	std::unique_ptr<QPainter> fPainter;
	std::unique_ptr<BMessage> fSettings;
	bool fCanContinue = false;
	bool fPageEnded = false;
};
