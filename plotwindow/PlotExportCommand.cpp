// The export from the command line: a plotter's main without a window on
// the screen.
#include "plotwindow/PlotExportCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"
#include "platform/support/BMessage.h"
#include "plotwindow/PlotApplication.h"
#include "plotwindow/PlotCommandLine.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotExport.h"
#include "plotwindow/PlotWindow.h"
#include "plotwindow/ReferencedSets.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

// The document's message, or the sets of a version-2 data file read straight
// from it: B_OK, or a one-line reason.
status_t ReadExportDocument(const std::string& path, const SPlotProgram& program, const char* name,
                            BMessage* document, std::vector<std::unique_ptr<QVData>>* sets,
                            std::string* why)
{
	char* absolute = realpath(path.c_str(), nullptr);
	if (absolute == nullptr) {
		*why = "cannot read " + path + ": " + strerror(errno);
		return B_ENTRY_NOT_FOUND;
	}
	std::string full = absolute;
	free(absolute);
	size_t slash = full.rfind('/');
	entry_ref ref(full.substr(0, slash == 0 ? 1 : slash).c_str(), full.substr(slash + 1).c_str());
	std::string type;
	status_t typed = GetDocumentType(ref, &type);
	if (typed == B_ENTRY_NOT_FOUND) {
		*why = "cannot read " + path;
		return B_ENTRY_NOT_FOUND;
	}
	if (typed != B_OK || !IsDocumentOf(type, program)) {
		*why = path + " is not a " + name + " document";
		return B_BAD_TYPE;
	}
	if (StartsAsDataFile(ref)) {
		status_t read = ReadDataFileAt(ref, path, sets, why);
		if (read == B_ENTRY_NOT_FOUND)
			*why = "cannot read " + path;
		return read;
	}
	std::string unread;
	if (ReadDocument(ref, document, &unread) != B_OK || document->what != kMsgDataSets) {
		*why = path + (unread.empty() ? " does not read as a " + std::string(name) + " document"
		                              : " does not read as a version-2 data file: " + unread);
		return B_BAD_VALUE;
	}
	// Empty axes would be no export of it.
	if (!HoldsDataSet(*document)) {
		*why = path + " holds no data set";
		return B_BAD_DATA;
	}
	return B_OK;
}

bool FindPlotType(const std::string& plot, const std::vector<SExportPlotType>& types,
                  uint32* command, std::string* why)
{
	*command = 0;
	if (plot.empty() && !types.empty())
		*command = types[0].command;
	std::string names;
	for (const SExportPlotType& type : types) {
		if (plot == type.name)
			*command = type.command;
		names += (names.empty() ? "" : ", ") + std::string(type.name);
	}
	if (plot.empty() || *command != 0)
		return true;
	*why = "unknown plot \"" + plot + "\"" + (names.empty() ? ": there is one plot" : ": " + names);
	return false;
}

void ToWindow(BWindow* window, uint32 what)
{
	BMessage message(what);
	LooperLock lock(window);
	window->MessageReceived(&message);
}

} // namespace

int RunExportCommand(const SExportCommand& command, const char* name, const SPlotProgram& program,
                     const std::vector<SExportPlotType>& types,
                     const std::function<PlotApplication*()>& make)
{
	auto fail = [name](const std::string& why) {
		fprintf(stderr, "%s: %s\n", name, why.c_str());
		return 1;
	};
	std::string why;
	uint32 plotType = 0;
	BMessage document;
	std::vector<std::unique_ptr<QVData>> sets;
	if (!FindPlotType(command.plot, types, &plotType, &why) ||
	    ReadExportDocument(command.document, program, name, &document, &sets, &why) != B_OK)
		return fail(why);
	// Nothing reaches a screen: the plot is drawn the same with or without
	// one. Nor does the platform's chatter about windows it cannot show: the
	// one line on error is the export's.
	setenv("QT_QPA_PLATFORM", "offscreen", 1);
	setenv("QT_LOGGING_RULES", "default.warning=false", 0);
	PlotApplication::StartForExport();
	std::unique_ptr<PlotApplication> application(make());
	PlotWindow* window = application->MainWindow();
	// What the loop would do with the sets, done at once: no loop runs.
	if (!sets.empty())
		application->AddFileSets(std::move(sets), command.document);
	else
		application->MessageReceived(&document);
	// A picture of part of the document is no export of it.
	status_t status = B_BAD_DATA;
	if (application->ExportDamage().empty()) {
		ToWindow(window, kMsgResetAxes);
		if (plotType != 0)
			ToWindow(window, plotType);
		status =
		    ExportPlot(window->PrintedPlot(), command.output, command.width, command.height, &why);
	} else {
		why = command.document +
		      ": not all of it could be read: " + DamageText(application->ExportDamage(), "; ");
	}
	window->Lock();
	window->Quit();
	return status == B_OK ? 0 : fail(why);
}
