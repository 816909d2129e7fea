// Exporting a plot to image and vector files.
#include "plotwindow/PlotExport.h"

#include <cctype>
#include <cstdlib>

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include "graph/KGStdGraph.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BPrintJob.h"
#include "platform/interface/BWindow.h"
#include "platform/storage/TemporaryFile.h"
#include "plotwindow/PlotSetDrawing.h"

namespace {

// The plot at the export's size while it lives, at its own size again after.
class ExportSize
{
public:
	// The old bounds are taken in the initializer list, before the body resizes the plot.
	ExportSize(KGStdGraph* plot, int32 width, int32 height) : fPlot(plot), fBefore(plot->Bounds())
	{
		// A BRect's width is one less than the pixels it covers: 800 pixels are a width of 799.
		// ExportSizeOf adds the one back.
		fPlot->ResizeTo(float(width - 1), float(height - 1));
		fPlot->SetFrame();
	}
	~ExportSize()
	{
		// The saved width is already in the form ResizeTo takes, so nothing is subtracted here.
		fPlot->ResizeTo(fBefore.Width(), fBefore.Height());
		fPlot->ForceReDraw();
	}
	// A copy would put the old size back a second time.
	ExportSize(const ExportSize&) = delete;
	ExportSize& operator=(const ExportSize&) = delete;

private:
	KGStdGraph* fPlot;
	BRect fBefore;
};

bool WritePNG(KGStdGraph* plot, QByteArray* bytes)
{
	// The grab takes the widget at its present size, so the caller's ExportSize must still be
	// alive.
	QImage image = plot->Widget()->grab().toImage();
	QBuffer buffer(bytes);
	return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG");
}

// The page is the plot's size in points, without margins, drawn as a printed
// page is.
bool WritePDF(KGStdGraph* plot, QByteArray* bytes, int32 width, int32 height)
{
	QBuffer buffer(bytes);
	if (!buffer.open(QIODevice::WriteOnly))
		return false;
	QPdfWriter writer(&buffer);
	// At 72 dots an inch one drawing unit is one point, so a plot 800 wide exactly fills a page of
	// 800 points.
	writer.setResolution(72);
	if (plot->Window() != nullptr)
		writer.setTitle(QString::fromUtf8(plot->Window()->Title()));
	// Portrait keeps the sides as given even for a wide plot; landscape would turn 800x600 into
	// 600x800.
	writer.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point),
	                                 QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
	QPainter painter;
	if (!painter.begin(&writer))
		return false;
	BPrintJob::DrawView(&painter, plot, plot->Bounds(), BPoint(0, 0));
	// Ending the painter completes the document in the buffer, so the bytes are a whole PDF only
	// after this succeeds.
	return painter.end();
}

// The picture in memory: the toolkit's writers do not tell a short write
// from a whole one, so the file is written by the suite's own.
bool DrawFormat(KGStdGraph* plot, EExportFormat format, QByteArray* bytes, int32 width,
                int32 height)
{
	// Lives until the return, so the plot has its own size back whether or not the drawing
	// succeeded.
	ExportSize size(plot, width, height);
	switch (format) {
	case kExportPNG:
		return WritePNG(plot, bytes);
	case kExportSVG:
		return WriteGroupedSVG(plot, bytes, width, height);
	case kExportPDF:
		return WritePDF(plot, bytes, width, height);
	case kExportUnknown:
		break;
	}
	return false;
}

status_t WriteExportFile(const std::string& path, const QByteArray& bytes)
{
	TemporaryFile file(path);
	status_t status = file.InitCheck();
	// A failed write skips Replace, which leaves the file at `path` as it was.
	if (status == B_OK)
		status = file.WriteExactly(bytes.constData(), size_t(bytes.size()));
	if (status == B_OK)
		status = file.Replace();
	return status;
}

} // namespace

EExportFormat ExportFormatOf(const std::string& path)
{
	size_t dot = path.rfind('.');
	// A slash after the last dot means the dot belongs to a folder: "/plots.v2/old" has no
	// extension.
	if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
		return kExportUnknown;
	std::string extension = path.substr(dot + 1);
	// The cast matters for bytes above 127, which may be negative as a char and are then outside
	// what tolower accepts.
	for (char& c : extension)
		c = char(tolower(static_cast<unsigned char>(c)));
	if (extension == "png")
		return kExportPNG;
	if (extension == "svg")
		return kExportSVG;
	if (extension == "pdf")
		return kExportPDF;
	return kExportUnknown;
}

std::string UnknownExportFormat(const std::string& path)
{
	return "cannot export to \"" + path + "\": the name must end in .png, .svg or .pdf";
}

bool ParseExportSize(const std::string& text, int32* width, int32* height)
{
	*width = *height = 0;
	size_t x = text.find('x');
	// Allows one to five characters on each side of the first "x". In "800x600" x is 3 and the
	// rest, "x600", is 4 long. The limit keeps both numbers within an int32.
	if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x > 6)
		return false;
	// Checked by hand because strtol would take a sign or leading blanks. A second "x" is refused
	// here as well.
	for (size_t i = 0; i < text.size(); i++)
		if (i != x && !isdigit(static_cast<unsigned char>(text[i])))
			return false;
	int32 w = int32(strtol(text.c_str(), nullptr, 10));
	int32 h = int32(strtol(text.c_str() + x + 1, nullptr, 10));
	// On a refusal both outputs stay 0, as set at the start.
	if (w < 1 || h < 1 || w > kMaxExportSide || h > kMaxExportSide)
		return false;
	*width = w;
	*height = h;
	return true;
}

status_t ExportPlot(KGStdGraph* plot, const std::string& path, int32 width, int32 height,
                    std::string* error)
{
	EExportFormat format = ExportFormatOf(path);
	if (format == kExportUnknown) {
		*error = UnknownExportFormat(path);
		return B_BAD_VALUE;
	}
	// 0 passes, since it asks for the plot's own size.
	if (width < 0 || height < 0 || width > kMaxExportSide || height > kMaxExportSide) {
		*error = "cannot export at " + std::to_string(width) + "x" + std::to_string(height);
		return B_BAD_VALUE;
	}
	QByteArray bytes;
	bool drawn;
	{
		// Held while the plot is measured, resized and drawn, and released before the file is
		// written, so a slow disk does not hold up the window.
		LooperLock lock(plot->Window());
		if (!lock.IsLocked()) {
			*error = "the plot's window is gone";
			return B_ERROR;
		}
		// One zero side replaces both: 800x0 exports at the plot's own size, not at 800 wide.
		if (width == 0 || height == 0)
			ExportSizeOf(plot, &width, &height);
		drawn = DrawFormat(plot, format, &bytes, width, height);
	}
	// No file has been touched yet, so a failed drawing leaves an older export as it was.
	if (!drawn) {
		*error = "cannot draw the plot for " + path;
		return B_ERROR;
	}
	status_t status = WriteExportFile(path, bytes);
	if (status != B_OK)
		*error = "cannot write " + path + ": " + strerror_status(status);
	return status;
}

bool DrawPlot(KGStdGraph* plot, EExportFormat format, std::string* bytes)
{
	int32 width, height;
	ExportSizeOf(plot, &width, &height);
	QByteArray drawn;
	// A PDF is refused before anything is drawn; an unknown format fails inside DrawFormat.
	// `bytes` is changed only on success.
	if (format == kExportPDF || !DrawFormat(plot, format, &drawn, width, height))
		return false;
	bytes->assign(drawn.constData(), size_t(drawn.size()));
	return true;
}

void ExportSizeOf(const KGStdGraph* plot, int32* width, int32* height)
{
	*width = int32(plot->Bounds().Width()) + 1;
	*height = int32(plot->Bounds().Height()) + 1;
}
