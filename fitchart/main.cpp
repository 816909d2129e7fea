// fitchart: the regression plot of the suite.
#include "BAlert.h"
#include "DataModel.h"
#include "PlotImages.h"
#include "QVRegression.h"

int main()
{
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	register_plot_images();
	QVRegression application;
	application.Run();
	return 0;
}
