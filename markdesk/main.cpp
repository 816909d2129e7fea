// markdesk: lists the records selected on a plot and broadcasts their marks.
#include "BAlert.h"
#include "DataModel.h"
#include "GuardedMain.h"
#include "QVMarker.h"

namespace {

int Run()
{
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	QVMarker marker;
	marker.Run();
	return 0;
}

} // namespace

int main()
{
	return RunGuarded("markdesk", Run);
}
