// The SVG export's groups: a set's drawing marked while the export draws,
// and the file rewritten with a group for each set.
#include "plotwindow/PlotSetDrawing.h"

#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "graph/KGStdGraph.h"
#include "platform/interface/BPrintJob.h"
#include "platform/interface/BWindow.h"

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

} // namespace

bool WriteGroupedSVG(KGStdGraph* plot, QByteArray* bytes, int32 width, int32 height)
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

PlotSetDrawing::PlotSetDrawing(BView* plot, int32 index) : fPlot(plot)
{
	DrawSetMark(plot, kSetBegin + QString::number(index));
}

PlotSetDrawing::~PlotSetDrawing()
{
	DrawSetMark(fPlot, kSetEnd);
}
