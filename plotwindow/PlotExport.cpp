// Exporting a plot to image and vector files, and the export command line.
#include "PlotExport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "BMessage.h"
#include "PlotApplication.h"
#include "PlotDataSets.h"
#include "PlotCommandLine.h"
#include "PlotDocument.h"
#include "PlotWindow.h"
#include "SuiteProtocol.h"
#include "TemporaryFile.h"
#include "BPrintJob.h"
#include "BWindow.h"
#include "KGStdGraph.h"
#include "LooperLock.h"

namespace {

// The SVG export under way: the plot it draws and the painter it draws with.
struct SSvgTarget
{
	BView* plot = nullptr;
	QPainter* painter = nullptr;
};
SSvgTarget sSvgTarget;

// A set's drawing is bracketed by two texts no plot draws; the file is
// rewritten with a group in their place.
const QString kSetBegin = QStringLiteral("qv-set-begin:");
const QString kSetEnd = QStringLiteral("qv-set-end");

void DrawSetMark(BView* plot, const QString& text)
{
	if (sSvgTarget.plot != plot || sSvgTarget.painter == nullptr)
		return;
	sSvgTarget.painter->save();
	sSvgTarget.painter->drawText(QPointF(0, 0), text);
	sSvgTarget.painter->restore();
}

std::string Quoted(const std::string& text)
{
	return "\"" + text + "\"";
}

// The plot at the export's size while it lives, at its own size again after.
class ExportSize
{
public:
	ExportSize(KGStdGraph* plot, int32 width, int32 height) : fPlot(plot), fBefore(plot->Bounds())
	{
		fPlot->ResizeTo(float(width - 1), float(height - 1));
		fPlot->SetFrame();
	}
	~ExportSize()
	{
		fPlot->ResizeTo(fBefore.Width(), fBefore.Height());
		fPlot->ForceReDraw();
	}
	ExportSize(const ExportSize&) = delete;
	ExportSize& operator=(const ExportSize&) = delete;

private:
	KGStdGraph* fPlot;
	BRect fBefore;
};

bool WritePNG(KGStdGraph* plot, QByteArray* bytes)
{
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
	writer.setResolution(72);
	if (plot->Window() != nullptr)
		writer.setTitle(QString::fromUtf8(plot->Window()->Title()));
	writer.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point),
	                                 QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
	QPainter painter;
	if (!painter.begin(&writer))
		return false;
	BPrintJob::DrawView(&painter, plot, plot->Bounds(), BPoint(0, 0));
	return painter.end();
}

// The open elements below the document's root, closed before a set's group
// begins or ends and opened again inside it, so that the groups nest.
struct SOpenElement
{
	QString name;
	QXmlStreamAttributes attributes;
};

void CloseAll(QXmlStreamWriter& writer, const std::vector<SOpenElement>& open)
{
	for (size_t i = 1; i < open.size(); i++)
		writer.writeEndElement();
}

void ReopenAll(QXmlStreamWriter& writer, const std::vector<SOpenElement>& open)
{
	for (size_t i = 1; i < open.size(); i++) {
		writer.writeStartElement(open[i].name);
		writer.writeAttributes(open[i].attributes);
	}
}

// The set marks of the generated file become <g class="set" id="set-N">.
bool GroupSets(const QByteArray& svg, QByteArray* grouped)
{
	QXmlStreamReader reader(svg);
	reader.setNamespaceProcessing(false);
	QBuffer output(grouped);
	output.open(QIODevice::WriteOnly);
	QXmlStreamWriter writer(&output);
	std::vector<SOpenElement> open;
	bool inSet = false;
	while (!reader.atEnd()) {
		switch (reader.readNext()) {
		case QXmlStreamReader::StartDocument:
			writer.writeStartDocument();
			break;
		case QXmlStreamReader::EndDocument:
			writer.writeEndDocument();
			break;
		case QXmlStreamReader::StartElement: {
			if (reader.qualifiedName() == QLatin1String("text")) {
				QXmlStreamAttributes attributes = reader.attributes();
				QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
				bool begin = text.startsWith(kSetBegin), end = text == kSetEnd;
				if (begin || end) {
					CloseAll(writer, open);
					if (inSet)
						writer.writeEndElement();
					inSet = begin;
					if (begin) {
						writer.writeStartElement(QStringLiteral("g"));
						writer.writeAttribute(QStringLiteral("class"), QStringLiteral("set"));
						writer.writeAttribute(QStringLiteral("id"),
						                      QStringLiteral("set-") + text.mid(kSetBegin.size()));
					}
					ReopenAll(writer, open);
					break;
				}
				writer.writeStartElement(QStringLiteral("text"));
				writer.writeAttributes(attributes);
				writer.writeCharacters(text);
				writer.writeEndElement();
				break;
			}
			open.push_back({reader.qualifiedName().toString(), reader.attributes()});
			writer.writeStartElement(open.back().name);
			writer.writeAttributes(open.back().attributes);
			break;
		}
		case QXmlStreamReader::EndElement:
			// A set left open at the end closes with the root.
			if (open.size() == 1 && inSet) {
				writer.writeEndElement();
				inSet = false;
			}
			open.pop_back();
			writer.writeEndElement();
			break;
		case QXmlStreamReader::Characters:
			if (!reader.isWhitespace())
				writer.writeCharacters(reader.text().toString());
			break;
		case QXmlStreamReader::Comment:
			writer.writeComment(reader.text().toString());
			break;
		case QXmlStreamReader::DTD:
			writer.writeDTD(reader.text().toString());
			break;
		default:
			break;
		}
	}
	return !reader.hasError();
}

bool WriteSVG(KGStdGraph* plot, QByteArray* bytes, int32 width, int32 height)
{
	QByteArray svg;
	QBuffer buffer(&svg);
	buffer.open(QIODevice::WriteOnly);
	QSvgGenerator generator;
	generator.setOutputDevice(&buffer);
	generator.setSize(QSize(width, height));
	generator.setViewBox(QRect(0, 0, width, height));
	// A pixel of the plot is a pixel of the page.
	generator.setResolution(96);
	if (plot->Window() != nullptr)
		generator.setTitle(QString::fromUtf8(plot->Window()->Title()));
	QPainter painter;
	if (!painter.begin(&generator))
		return false;
	sSvgTarget = {plot, &painter};
	BPrintJob::DrawView(&painter, plot, plot->Bounds(), BPoint(0, 0));
	sSvgTarget = {};
	painter.end();
	return GroupSets(svg, bytes);
}

// The picture in memory: the toolkit's writers do not tell a short write
// from a whole one, so the file is written by the suite's own.
bool DrawFormat(KGStdGraph* plot, EExportFormat format, QByteArray* bytes, int32 width,
                int32 height)
{
	ExportSize size(plot, width, height);
	switch (format) {
	case kExportPNG:
		return WritePNG(plot, bytes);
	case kExportSVG:
		return WriteSVG(plot, bytes, width, height);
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
	if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
		return kExportUnknown;
	std::string extension = path.substr(dot + 1);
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
	return "cannot export to " + Quoted(path) + ": the name must end in .png, .svg or .pdf";
}

bool ParseExportSize(const std::string& text, int32* width, int32* height)
{
	*width = *height = 0;
	size_t x = text.find('x');
	if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x > 6)
		return false;
	for (size_t i = 0; i < text.size(); i++)
		if (i != x && !isdigit(static_cast<unsigned char>(text[i])))
			return false;
	int32 w = int32(strtol(text.c_str(), nullptr, 10));
	int32 h = int32(strtol(text.c_str() + x + 1, nullptr, 10));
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
	if (width < 0 || height < 0 || width > kMaxExportSide || height > kMaxExportSide) {
		*error = "cannot export at " + std::to_string(width) + "x" + std::to_string(height);
		return B_BAD_VALUE;
	}
	QByteArray bytes;
	bool drawn;
	{
		LooperLock lock(plot->Window());
		if (!lock.IsLocked()) {
			*error = "the plot's window is gone";
			return B_ERROR;
		}
		if (width == 0 || height == 0)
			ExportSizeOf(plot, &width, &height);
		drawn = DrawFormat(plot, format, &bytes, width, height);
	}
	if (!drawn) {
		*error = "cannot draw the plot for " + path;
		return B_ERROR;
	}
	status_t status = WriteExportFile(path, bytes);
	if (status != B_OK)
		*error = "cannot write " + path + ": " + strerror_status(status);
	return status;
}

void ExportSizeOf(const KGStdGraph* plot, int32* width, int32* height)
{
	*width = int32(plot->Bounds().Width()) + 1;
	*height = int32(plot->Bounds().Height()) + 1;
}

PlotSetDrawing::PlotSetDrawing(BView* plot, int32 index) : fPlot(plot)
{
	DrawSetMark(plot, kSetBegin + QString::number(index));
}

PlotSetDrawing::~PlotSetDrawing()
{
	DrawSetMark(fPlot, kSetEnd);
}

// #pragma mark - the export from the command line

namespace {

// The document's sets: B_OK, or a one-line reason.
status_t ReadExportDocument(const std::string& path, const SPlotProgram& program, const char* name,
                            BMessage* document, std::string* why)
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
	*why = "unknown plot " + Quoted(plot) + (names.empty() ? ": there is one plot" : ": " + names);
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
	if (!FindPlotType(command.plot, types, &plotType, &why) ||
	    ReadExportDocument(command.document, program, name, &document, &why) != B_OK)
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
