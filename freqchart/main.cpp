// freqchart: the distribution plot of the suite. With --export it writes a
// document's plot to a file instead and shows no window:
//
//   freqchart --export OUT.{png,svg,pdf} [--plot histogram|percentile|probit]
//             [--size WIDTHxHEIGHT] DOCUMENT.qvdist
#include "BAlert.h"
#include "DataModel.h"
#include "GuardedMain.h"
#include "PlotExport.h"
#include "PlotImages.h"
#include "QVDistWindow.h"
#include "QVDistribution.h"

namespace {

int Run(int argc, char** argv)
{
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	register_freqchart_images();
	if (IsExportCommand(argc, argv))
		return RunExportCommand(argc, argv, "freqchart", QVDistWindow::kProgram,
		                        {{"histogram", QVDistWindow::kMsgHistogram},
		                         {"percentile", QVDistWindow::kMsgPercentile},
		                         {"probit", QVDistWindow::kMsgProbit}},
		                        [] { return new QVDistribution; });
	QVDistribution application;
	application.Run();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	return RunGuarded("freqchart", [&] { return Run(argc, argv); });
}
