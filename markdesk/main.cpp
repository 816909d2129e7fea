// markdesk: lists the records selected on a plot and broadcasts their marks.
#include <cstdio>
#include <exception>

#include "BAlert.h"
#include "DataModel.h"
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

// The standard library reports running out of memory or threads by throwing;
// the program says so in one line instead of aborting.
int main()
{
	try {
		return Run();
	} catch (const std::exception& error) {
		fprintf(stderr, "markdesk: stopped: %s\n", error.what());
	} catch (...) {
		fprintf(stderr, "markdesk: stopped by an unexpected error\n");
	}
	return 1;
}
