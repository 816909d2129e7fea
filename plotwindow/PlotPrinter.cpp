// Printing a plotter's window: the page setup and the pages.
#include "plotwindow/PlotPrinter.h"

#include <algorithm>
#include <ctime>

#include "graph/KGStdGraph.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BPrintJob.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BWindow.h"
#include "platform/support/BMessage.h"

namespace {

// The printed statistics start this far down a page and stand this far
// apart; the last on a page ends at least kFooterGap above the footer.
constexpr float kTablesTop = 50;
constexpr float kTablesApart = 50;
constexpr float kFooterGap = 10;

} // namespace

PlotPrinter::PlotPrinter(BWindow* window, const char* jobName) : fWindow(window), fJobName(jobName)
{
}

PlotPrinter::~PlotPrinter() = default;

status_t PlotPrinter::SetUpPage()
{
	BPrintJob job(fJobName);
	if (fPageSetup != nullptr)
		job.SetSettings(new BMessage(*fPageSetup));
	status_t status = job.ConfigPage();
	if (status != B_OK)
		return status;
	fPageSetup.reset(job.Settings());
	fPaperRect = job.PaperRect();
	fPrintableRect = job.PrintableRect();
	return B_OK;
}

void PlotPrinter::Print(KGStdGraph* plot, const std::vector<BView*>& statistics,
                        const std::vector<std::string>& setNames)
{
	LooperLock lock(fWindow);
	if (!lock.IsLocked())
		return;
	if (fPageSetup == nullptr && SetUpPage() != B_OK)
		return;
	BPrintJob job(fJobName);
	job.SetSettings(new BMessage(*fPageSetup));
	if (job.ConfigJob() != B_OK)
		return;
	job.BeginJob();
	if (!job.CanContinue())
		return;
	const BRect page = job.PrintableRect();

	// Page 1: the plot as a square in the middle.
	const float side = std::min(page.Width(), page.Height());
	const BRect before = plot->Bounds();
	plot->ResizeTo(side, side);
	plot->SetFrame();
	job.DrawView(plot, plot->Bounds(),
	             BPoint((page.Width() - side) / 2, (page.Height() - side) / 2));
	plot->ResizeTo(before.Width(), before.Height());
	plot->ForceReDraw();

	auto* footer = new BStringView(BRect(0, 0, 200, 18), "title", FooterText(setNames).c_str(),
	                               B_FOLLOW_LEFT | B_FOLLOW_TOP);
	fWindow->AddChild(footer);
	footer->ResizeToPreferred();
	const BPoint footerAt(0, page.Height() - 20);
	job.DrawView(footer, footer->Bounds(), footerAt);
	job.SpoolPage();

	// Page 2 and on: every set's statistics, 50 points apart. A table that
	// would reach the footer starts the next page, which has the footer too.
	const float tablesEnd = footerAt.y - kFooterGap;
	float y = kTablesTop;
	for (BView* view : statistics) {
		float width, height;
		view->GetPreferredSize(&width, &height);
		if (y > kTablesTop && y + height > tablesEnd) {
			job.DrawView(footer, footer->Bounds(), footerAt);
			job.SpoolPage();
			y = kTablesTop;
		}
		job.DrawView(view, view->Bounds(), BPoint((page.Width() - width) / 2, y));
		y += height + kTablesApart;
	}
	job.DrawView(footer, footer->Bounds(), footerAt);
	footer->RemoveSelf();
	delete footer;
	job.SpoolPage();
	job.CommitJob();
}

std::string PlotPrinter::FooterText(const std::vector<std::string>& setNames)
{
	std::string text = "File: ";
	for (size_t i = 0; i < setNames.size(); i++) {
		if (i > 0)
			text += " + ";
		text += setNames[i].empty() ? "No Name" : setNames[i];
	}
	char when[32];
	time_t now = time(nullptr);
	struct tm local;
	localtime_r(&now, &local);
	strftime(when, sizeof(when), "%m/%d/%y @ %H:%M", &local);
	return text + " - Printed: " + when;
}
