// PlotCommandLine: a plotter's command line, read with the suite's options:
//
//   freqchart [FILE…]                   the window, with the files opened
//   freqchart --export OUT [--plot NAME] [--size WIDTHxHEIGHT] DOCUMENT
//                                       the plot written to OUT, no window
//
// The options may come in any order; --plot and --size go only with --export.
#pragma once

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

struct SExportPlotType;

struct SExportCommand
{
	std::string output;
	std::string plot;
	std::string document;
	int32 width = 0;
	int32 height = 0;
};

struct SPlotCommandLine
{
	// An export: `exported` says what; else the window opens on `files`.
	bool exporting = false;
	SExportCommand exported;
	std::vector<std::string> files;
};

// -1 to go on with `command`, else the exit status once the help, the version
// or the line on what is wrong is printed. `summary` says in a sentence what
// the program plots; `types` names the plot types --plot takes (none for a
// program of one plot, whose --plot names none that it has).
int ParsePlotCommandLine(int argc, char** argv, const char* name, const char* summary,
                         const std::vector<SExportPlotType>& types, SPlotCommandLine* command);
