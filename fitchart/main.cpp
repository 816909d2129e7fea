// fitchart: the regression plot of the suite. With --export it writes a
// document's plot to a file instead and shows no window (see --help):
//
//   fitchart [FILE…]
//   fitchart --export OUT.{png,svg,pdf} [--size WIDTHxHEIGHT] DOCUMENT.qvregr
#include "datamodel/DataModel.h"
#include "fitchart/QVRegrWindow.h"
#include "fitchart/QVRegression.h"
#include "images/PlotImages.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/InterfaceKit.h"
#include "platform/support/GuardedMain.h"
#include "plotwindow/PlotCommandLine.h"
#include "plotwindow/PlotExportCommand.h"

namespace {

const char kSummary[] = "Plots Y against X for data sets, each with its least-squares line.";

int Run(int argc, char** argv)
{
	SPlotCommandLine command;
	if (int status = ParsePlotCommandLine(argc, argv, "fitchart", kSummary, {}, &command);
	    status >= 0)
		return status;
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	register_plot_images();
	if (command.exporting)
		return RunExportCommand(command.exported, "fitchart", QVRegrWindow::kProgram, {},
		                        [] { return new QVRegression; });
	// The toolkit would abort the program where it finds no screen.
	if (!program_display_available("fitchart", "--export writes a plot without one"))
		return 1;
	QVRegression application;
	application.Run();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	return RunGuarded("fitchart", [&] { return Run(argc, argv); });
}
