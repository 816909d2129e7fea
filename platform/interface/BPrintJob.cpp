// Print jobs on QPrinter, with the toolkit's page and job dialogs or a
// test's answerer.
#include "platform/interface/BPrintJob.h"

#include <mutex>

#include <QDir>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "platform/interface/BView.h"
#include "platform/interface/InterfaceKit.h"

namespace {

// Prints views on a single QPrinter, which _Printer creates when first needed and sets up from
// fSettings. ConfigPage and ConfigJob change that printer through a dialog or the hook, then
// _KeepSettings copies its state back. BeginJob opens the painter, DrawView and SpoolPage fill the
// pages, and CommitJob or CancelJob closes it; fCanContinue holds only in between, and without it
// the job's drawing calls do nothing. sHookLock guards the hook, which all jobs share.
std::mutex sHookLock;
print_hook sHook;

print_hook CurrentHook()
{
	std::lock_guard<std::mutex> guard(sHookLock);
	// The caller gets a copy and runs it with the lock released, so a hook may itself call
	// set_print_hook without deadlock.
	return sHook;
}

BRect ToRect(const QRectF& rect)
{
	return BRect(float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom()));
}

bool HasPrinter()
{
	return !QPrinterInfo::availablePrinterNames().isEmpty();
}

} // namespace

void set_print_hook(print_hook hook)
{
	std::lock_guard<std::mutex> guard(sHookLock);
	sHook = std::move(hook);
}

BPrintJob::BPrintJob(const char* jobName) : fName(jobName != nullptr ? jobName : "")
{
	interface_kit_init();
}

BPrintJob::~BPrintJob()
{
	// A job left open is aborted here; after CommitJob there is no painter and this does nothing.
	CancelJob();
}

// Points as device units, so that a view draws at its own size.
QPrinter* BPrintJob::_Printer()
{
	if (fPrinter != nullptr)
		return fPrinter.get();
	fPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
	// One unit is 1/72 inch, so a page 8.5 inches wide measures 612 units.
	fPrinter->setResolution(72);
	fPrinter->setDocName(QString::fromUtf8(fName.c_str()));
	// With no printer installed the job goes to a PDF in the home directory: "Report" becomes
	// Report.pdf, and an unnamed job print.pdf.
	if (!HasPrinter()) {
		QString name = fName.empty() ? QStringLiteral("print") : QString::fromUtf8(fName.c_str());
		fPrinter->setOutputFormat(QPrinter::PdfFormat);
		fPrinter->setOutputFileName(QDir::home().filePath(name + QStringLiteral(".pdf")));
	}
	// Applied last, so that a printer or file in the settings replaces the default output chosen
	// above.
	_ApplySettings();
	return fPrinter.get();
}

void BPrintJob::_ApplySettings()
{
	if (fSettings == nullptr || fPrinter == nullptr)
		return;
	BRect paper, printable;
	if (fSettings->FindRect("paper", &paper) == B_OK &&
	    fSettings->FindRect("printable", &printable) == B_OK) {
		// A paper size is named upright: A4 across is A4 turned, not a paper
		// of its own, which the job dialog would not know and replace.
		const bool landscape = fSettings->FindBool("landscape", 0);
		// A landscape paper of 842 by 595 becomes a size of 595 by 842, which the orientation then
		// turns.
		const QSizeF upright = landscape ? QSizeF(paper.Height(), paper.Width())
		                                 : QSizeF(paper.Width(), paper.Height());
		QPageSize size(upright, QPageSize::Point);
		// Margins are distances from the paper's edges: with a paper width of 595 and a printable
		// right edge of 577, the right margin is 18.
		QMarginsF margins(printable.left, printable.top, paper.right - printable.right,
		                  paper.bottom - printable.bottom);
		fPrinter->setPageLayout(
		    QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
		                QPageLayout::Point));
	}
	if (const char* printer = fSettings->FindString("printer"); printer != nullptr && *printer) {
		fPrinter->setOutputFormat(QPrinter::NativeFormat);
		fPrinter->setPrinterName(QString::fromUtf8(printer));
	}
	// The file is handled after the printer, so it wins when both are given.
	if (const char* file = fSettings->FindString("file"); file != nullptr && *file) {
		fPrinter->setOutputFormat(QPrinter::PdfFormat);
		fPrinter->setOutputFileName(QString::fromUtf8(file));
	}
}

void BPrintJob::_KeepSettings()
{
	auto settings = std::make_unique<BMessage>();
	settings->AddRect("paper", PaperRect());
	settings->AddRect("printable", PrintableRect());
	settings->AddBool("landscape", fPrinter->pageLayout().orientation() == QPageLayout::Landscape);
	// Either the printer or the file is stored as an empty string, which _ApplySettings skips.
	bool toFile = fPrinter->outputFormat() == QPrinter::PdfFormat;
	settings->AddString("printer", toFile ? "" : fPrinter->printerName().toUtf8().constData());
	settings->AddString("file", toFile ? fPrinter->outputFileName().toUtf8().constData() : "");
	fSettings = std::move(settings);
}

status_t BPrintJob::ConfigPage()
{
	QPrinter* printer = _Printer();
	// Cancelling, in the hook or the dialog, returns before _KeepSettings and so leaves fSettings
	// as it was.
	if (print_hook hook = CurrentHook()) {
		if (!hook({B_PAGE_SETUP_DIALOG, fName}).accepted)
			return B_CANCELED;
	} else {
		QPageSetupDialog dialog(printer);
		if (dialog.exec() != QDialog::Accepted)
			return B_CANCELED;
	}
	_KeepSettings();
	return B_OK;
}

status_t BPrintJob::ConfigJob()
{
	QPrinter* printer = _Printer();
	if (print_hook hook = CurrentHook()) {
		print_dialog_answer answer = hook({B_JOB_SETUP_DIALOG, fName});
		if (!answer.accepted)
			return B_CANCELED;
		if (!answer.pdfFile.empty()) {
			printer->setOutputFormat(QPrinter::PdfFormat);
			printer->setOutputFileName(QString::fromUtf8(answer.pdfFile.c_str()));
		}
	} else {
		QPrintDialog dialog(printer);
		dialog.setWindowTitle(QString::fromUtf8(fName.c_str()));
		if (dialog.exec() != QDialog::Accepted)
			return B_CANCELED;
	}
	_KeepSettings();
	return B_OK;
}

void BPrintJob::BeginJob()
{
	fPainter = std::make_unique<QPainter>();
	fCanContinue = fPainter->begin(_Printer());
	fPageEnded = false;
	// When the printer cannot be opened the painter is dropped, and DrawView, SpoolPage and
	// CommitJob then return without effect.
	if (!fCanContinue)
		fPainter.reset();
}

void BPrintJob::DrawView(BView* view, BRect rect, BPoint where)
{
	if (!fCanContinue || view == nullptr)
		return;
	// The new page waits until something is drawn on it. Draw, spool, draw, spool and commit thus
	// give two pages, with no blank one at the end.
	if (fPageEnded) {
		fPrinter->newPage();
		fPageEnded = false;
	}
	DrawView(fPainter.get(), view, rect, where);
}

void BPrintJob::DrawView(QPainter* painter, BView* view, BRect rect, BPoint where)
{
	painter->save();
	// Moves the corner of `rect` to `where`: for a rect starting at y 800 and a `where` of y 36
	// the shift is -764, so 800 lands on 36.
	painter->translate(where.x - rect.left, where.y - rect.top);
	_DrawTree(painter, view, rect);
	painter->restore();
}

// The view draws with the job's painter in place of its own image. Views made
// of toolkit widgets render those through a picture: rendered straight onto
// the printer, a text field's text does not reach the page.
void BPrintJob::_DrawTree(QPainter* painter, BView* view, BRect rect)
{
	if (view->IsHidden())
		return;
	painter->save();
	// A BRect includes its last row and column, so 0 to 99 covers 100 units. Intersecting keeps a
	// child within the clip of its parents.
	painter->setClipRect(QRectF(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1),
	                     Qt::IntersectClip);
	if (view->fContent != nullptr) {
		QPicture picture;
		QPainter recorder(&picture);
		view->fContent->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
		// The recording has to be finished before the picture can be replayed.
		recorder.end();
		painter->drawPicture(0, 0, picture);
	} else if (view->Flags() & B_WILL_DRAW) {
		QPainter* saved = view->fPainter;
		view->fPainter = painter;
		view->Draw(rect);
		// The view gets its own painter back, since the job's painter lives only as long as the
		// job.
		view->fPainter = saved;
	}
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		BRect frame = child->Frame();
		if (!frame.Intersects(rect))
			continue;
		painter->save();
		painter->translate(frame.left, frame.top);
		// The visible part is passed in the child's coordinates: a child at 50 to 149 under a rect
		// of 0 to 99 overlaps at 50 to 99 and draws its own 0 to 49.
		_DrawTree(painter, child, (frame & rect).OffsetByCopy(-frame.left, -frame.top));
		painter->restore();
	}
	painter->restore();
}

void BPrintJob::SpoolPage()
{
	if (!fCanContinue)
		return;
	// A page ended with nothing drawn on it is an empty page of its own.
	if (fPageEnded)
		fPrinter->newPage();
	fPageEnded = true;
}

void BPrintJob::CommitJob()
{
	if (!fCanContinue)
		return;
	fPainter->end();
	fPainter.reset();
	fCanContinue = false;
}

void BPrintJob::CancelJob()
{
	if (fPainter == nullptr)
		return;
	// Abort comes before end, because ending the painter would finish the document as a normal
	// job.
	fPrinter->abort();
	fPainter->end();
	fPainter.reset();
	fCanContinue = false;
}

BRect BPrintJob::PaperRect()
{
	QRectF paper = _Printer()->pageLayout().fullRect(QPageLayout::Point);
	// The full paper width is used as the right edge, without taking one off, so _ApplySettings
	// reads the same size back through Width().
	return BRect(0, 0, float(paper.width()), float(paper.height()));
}

BRect BPrintJob::PrintableRect()
{
	return ToRect(_Printer()->pageLayout().paintRect(QPageLayout::Point));
}

BMessage* BPrintJob::Settings()
{
	if (fSettings == nullptr) {
		_Printer();
		_KeepSettings();
	}
	// The caller owns the returned copy, and changes to it do not reach the job until it is given
	// to SetSettings.
	return new BMessage(*fSettings);
}

void BPrintJob::SetSettings(BMessage* settings)
{
	// The job takes ownership of the message. Before the printer exists _ApplySettings does
	// nothing, and _Printer applies the settings when it creates one.
	fSettings.reset(settings);
	_ApplySettings();
}
