// Copying the plot and pasting a table.
#include "plotwindow/PlotClipboard.h"

#include "graph/KGStdGraph.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BClipboard.h"
#include "platform/interface/BWindow.h"
#include "platform/support/TypeConstants.h"
#include "plotwindow/PlotExport.h"

// Exchanges data with the system clipboard, holding its lock only around the transfer. Copying
// draws both pictures first, under the window's lock, so a plot that cannot be drawn leaves the
// clipboard's contents as they were; pasting takes the first text format found.
bool CopyPlot(KGStdGraph* plot, std::string* whyNot)
{
	std::string png, svg;
	{
		LooperLock lock(plot->Window());
		if (!DrawPlot(plot, kExportPNG, &png) || !DrawPlot(plot, kExportSVG, &svg)) {
			*whyNot = "the plot cannot be drawn";
			return false;
		}
	}
	if (!be_clipboard->Lock()) {
		*whyNot = "there is no clipboard";
		return false;
	}
	be_clipboard->Clear();
	BMessage* data = be_clipboard->Data();
	data->AddData("image/png", B_MIME_TYPE, png.data(), ssize_t(png.size()), false);
	data->AddData("image/svg+xml", B_MIME_TYPE, svg.data(), ssize_t(svg.size()), false);
	status_t committed = be_clipboard->Commit();
	be_clipboard->Unlock();
	if (committed != B_OK)
		*whyNot = "the clipboard did not take the plot";
	return committed == B_OK;
}

bool ClipboardTable(std::string* text)
{
	if (!be_clipboard->Lock())
		return false;
	bool found = false;
	// The order is the preference: a clipboard offering both tab-separated and plain text is read
	// from the tab-separated form.
	for (const char* type : {"text/tab-separated-values", "text/csv", "text/plain"}) {
		if (be_clipboard->FindFormat(type, text)) {
			found = true;
			break;
		}
	}
	be_clipboard->Unlock();
	return found;
}
