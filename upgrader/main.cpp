// upgrader: converts old data files into version-2 data files, in place.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/DataModel.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/InterfaceKit.h"
#include "services/options/CommandLine.h"
#include "upgrader/QVDataConversion.h"

namespace {

// One line naming the file being converted, if any, for an exception nothing
// else caught.
int ReportEscape(const QVDataConversion* conversion, const char* what)
{
	std::string file = conversion != nullptr ? conversion->CurrentFile() : std::string();
	fprintf(stderr, "upgrader: %s%s%s\n", file.c_str(), file.empty() ? "" : ": ", what);
	return 1;
}

} // namespace

int main(int argc, char** argv)
{
	CommandLine line("upgrader", "Converts old data files into version-2 data files, in place: "
	                             "each FILE is kept as FILE.old. Without files it waits for them "
	                             "until it is quit.");
	std::vector<std::string> files;
	line.Options().add_option("FILE", files, "old data files to convert");
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	// The toolkit would abort the program where it finds no screen.
	if (!program_display_available("upgrader",
	                               "to convert files without one, run it with "
	                               "QT_QPA_PLATFORM=offscreen (what an alert would say goes to "
	                               "stderr)"))
		return 1;
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	std::unique_ptr<QVDataConversion> conversion;
	try {
		conversion = std::make_unique<QVDataConversion>();
		conversion->Run();
	} catch (const std::exception& error) {
		return ReportEscape(conversion.get(), error.what());
	} catch (...) {
		return ReportEscape(conversion.get(), "stopped by an unknown error");
	}
	return conversion->Failed() ? 1 : 0;
}
