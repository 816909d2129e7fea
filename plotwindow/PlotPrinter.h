// PlotPrinter: the printing of a plotter's window: the page setup kept for
// the jobs that follow, and the printout of the plot and the sets'
// statistics. The file side owns one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/support/BRect.h"
#include "platform/support/SupportDefs.h"

class BMessage;
class BView;
class BWindow;
class KGStdGraph;

class PlotPrinter
{
public:
	// `jobName` names the print job; it outlives the printer.
	PlotPrinter(BWindow* window, const char* jobName);
	~PlotPrinter();
	PlotPrinter(const PlotPrinter&) = delete;
	PlotPrinter& operator=(const PlotPrinter&) = delete;

	// The page setup, kept for the jobs that follow; B_CANCELED and nothing
	// kept when the user cancels.
	status_t SetUpPage();
	// Pages each with the footer: the plot square and centred on the first
	// (given back its size afterwards), the statistics views stacked and
	// centred on the second, continued on further pages as many as they
	// fill. Stops when a setup is cancelled. Locks the window.
	void Print(KGStdGraph* plot, const std::vector<BView*>& statistics,
	           const std::vector<std::string>& setNames);

	// "File: A + No Name + C - Printed: 12/21/99 @ 14:05": the set names
	// (an empty one as "No Name") and the local time now.
	static std::string FooterText(const std::vector<std::string>& setNames);

private:
	BWindow* fWindow;
	const char* fJobName;
	std::unique_ptr<BMessage> fPageSetup;
	BRect fPaperRect;
	BRect fPrintableRect;
};
