// PlotExport: a plot written to a PNG, SVG or PDF file at a size of the
// user's, drawn by the plot's own Draw as the window shows it: a PNG is the
// view's image, an SVG and a PDF get the same drawing as a printed page. Also
// the export command line both plotters take.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SupportDefs.h"

class BView;
class KGStdGraph;
class PlotApplication;
struct SExportCommand;
struct SPlotProgram;

enum EExportFormat
{
	kExportUnknown,
	kExportPNG,
	kExportSVG,
	kExportPDF,
};

// The format a file name's extension names, case ignored.
EExportFormat ExportFormatOf(const std::string& path);
// The one-line reason ExportPlot gives for a path of no format it writes.
std::string UnknownExportFormat(const std::string& path);

// "800x600": each side a whole number of pixels from 1 to kMaxExportSide.
bool ParseExportSize(const std::string& text, int32* width, int32* height);
constexpr int32 kMaxExportSide = 8192;

// Writes `plot` at `width` x `height` pixels (points in a PDF; 0 for the size
// it has) to `path`, in the format of its extension. The plot is resized for
// the export and given its size back. The file is written under a temporary
// name beside `path` and renamed, so that a failure leaves no file behind and
// an older file as it was. B_OK, or an error with a one-line reason in
// `error`. Locks the plot's window.
status_t ExportPlot(KGStdGraph* plot, const std::string& path, int32 width, int32 height,
                    std::string* error);
// The size ExportPlot writes at for 0 x 0: the plot's own in pixels.
void ExportSizeOf(const KGStdGraph* plot, int32* width, int32* height);

// An SVG export groups the drawing of each data set into one
// <g class="set" id="set-N">, when the plot tells where a set's drawing
// begins and ends with one of these around it. Elsewhere they do nothing.
class PlotSetDrawing
{
public:
	PlotSetDrawing(BView* plot, int32 index);
	~PlotSetDrawing();
	PlotSetDrawing(const PlotSetDrawing&) = delete;
	PlotSetDrawing& operator=(const PlotSetDrawing&) = delete;

private:
	BView* fPlot;
};

// A plot type as --plot names it, and the window's command that shows it.
struct SExportPlotType
{
	const char* name;
	uint32 command;
};

// A plotter's main with --export (PlotCommandLine.h): reads the document (of
// the program's type) and gives its sets to the application `make` builds,
// whose window shows on a platform without a screen; selects the plot type
// (`types`, the first the default; none for a program of one plot) and writes
// the plot. The exit status: 0, or 1 after one line "NAME: why" on the
// standard error.
int RunExportCommand(const SExportCommand& command, const char* name, const SPlotProgram& program,
                     const std::vector<SExportPlotType>& types,
                     const std::function<PlotApplication*()>& make);
