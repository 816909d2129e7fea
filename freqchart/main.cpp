// freqchart: the distribution plot of the suite.
#include "BAlert.h"
#include "DataModel.h"
#include "QVDistribution.h"
#include "PlotImages.h"

int main()
{
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	register_freqchart_images();
	QVDistribution application;
	application.Run();
	return 0;
}
