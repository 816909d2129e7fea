// PlotExport: a plot written to a PNG, SVG or PDF file at a size of the
// user's, drawn by the plot's own Draw as the window shows it: a PNG is the
// view's image, an SVG and a PDF get the same drawing as a printed page
// (an SVG's sets grouped, PlotSetDrawing.h).
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class KGStdGraph;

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
// The plot at its own size in `format`, PNG or SVG, into `bytes` as
// ExportPlot would write it; false when it cannot be drawn. The caller holds
// the lock of the plot's window.
bool DrawPlot(KGStdGraph* plot, EExportFormat format, std::string* bytes);
// The size ExportPlot writes at for 0 x 0: the plot's own in pixels.
void ExportSizeOf(const KGStdGraph* plot, int32* width, int32* height);
