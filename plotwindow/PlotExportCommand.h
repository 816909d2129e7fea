// PlotExportCommand: a plotter's main with --export (PlotCommandLine.h), the
// plot written to a file and no window on a screen.
#pragma once

#include <functional>
#include <vector>

#include "platform/support/SupportDefs.h"

class PlotApplication;
struct SExportCommand;
struct SPlotProgram;

// A plot type as --plot names it, and the window's command that shows it.
struct SExportPlotType
{
	const char* name;
	uint32 command;
};

// Reads the document (of the program's type) and gives its sets to the
// application `make` builds, whose window shows on a platform without a
// screen; selects the plot type (`types`, the first the default; none for a
// program of one plot) and writes the plot. The exit status: 0, or 1 after
// one line "NAME: why" on the standard error.
int RunExportCommand(const SExportCommand& command, const char* name, const SPlotProgram& program,
                     const std::vector<SExportPlotType>& types,
                     const std::function<PlotApplication*()>& make);
