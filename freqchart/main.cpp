// freqchart: the distribution plot of the suite. With --export it writes a
// document's plot to a file instead and shows no window (see --help):
//
//   freqchart [FILE…]
//   freqchart --export OUT.{png,svg,pdf} [--plot histogram|percentile|probit]
//             [--size WIDTHxHEIGHT] DOCUMENT.qvdist
#include "datamodel/DataModel.h"
#include "freqchart/QVDistWindow.h"
#include "freqchart/QVDistribution.h"
#include "images/PlotImages.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/InterfaceKit.h"
#include "platform/support/GuardedMain.h"
#include "plotwindow/PlotCommandLine.h"
#include "plotwindow/PlotExportCommand.h"

namespace {

const char kSummary[] = "Plots the distributions of data sets: a histogram, a percentile curve "
                        "or a standard-deviation scale, with a fitted normal.";

int Run(int argc, char** argv)
{
	std::vector<SExportPlotType> types;
	for (const SDistTypeEntry& entry : kDistTypes)
		types.push_back({entry.plotName, entry.command});
	SPlotCommandLine command;
	if (int status = ParsePlotCommandLine(argc, argv, "freqchart", kSummary, types, &command);
	    status >= 0)
		return status;
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	register_freqchart_images();
	if (command.exporting)
		return RunExportCommand(command.exported, "freqchart", QVDistWindow::kProgram, types,
		                        [] { return new QVDistribution; });
	// The toolkit would abort the program where it finds no screen.
	if (!program_display_available("freqchart", "--export writes a plot without one"))
		return 1;
	QVDistribution application;
	application.Run();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	return RunGuarded("freqchart", [&] { return Run(argc, argv); });
}
