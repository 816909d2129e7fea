// markdesk: lists the records selected on a plot and broadcasts their marks.
#include "datamodel/DataModel.h"
#include "markdesk/QVMarker.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/InterfaceKit.h"
#include "platform/support/GuardedMain.h"
#include "services/options/CommandLine.h"

namespace {

int Run()
{
	// The toolkit would abort the program where it finds no screen.
	if (!program_display_available("markdesk"))
		return 1;
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	QVMarker marker;
	marker.Run();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	return RunGuarded("markdesk", [&] {
		CommandLine line("markdesk", "Lists the records selected on a plot and broadcasts the "
		                             "marks chosen for them to every plot. The plotters start it.");
		if (int status = line.Parse(argc, argv); status >= 0)
			return status;
		return Run();
	});
}
