// markdesk: lists the records selected on a plot and broadcasts their marks.
#include "BAlert.h"
#include "DataModel.h"
#include "QVMarker.h"

int main()
{
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	QVMarker marker;
	marker.Run();
	return 0;
}
