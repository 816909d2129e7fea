// fitchart: the regression plot of the suite. With --export it writes a
// document's plot to a file instead and shows no window:
//
//   fitchart --export OUT.{png,svg,pdf} [--size WIDTHxHEIGHT] DOCUMENT.qvregr
#include "BAlert.h"
#include "DataModel.h"
#include "GuardedMain.h"
#include "PlotExport.h"
#include "PlotImages.h"
#include "QVRegrWindow.h"
#include "QVRegression.h"

namespace {

int Run(int argc, char** argv)
{
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	register_plot_images();
	if (IsExportCommand(argc, argv))
		return RunExportCommand(argc, argv, "fitchart", QVRegrWindow::kProgram, {},
		                        [] { return new QVRegression; });
	QVRegression application;
	application.Run();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	return RunGuarded("fitchart", [&] { return Run(argc, argv); });
}
