// The drawing primitives of a view on QPainter.
#include "platform/interface/BView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>

#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "platform/interface/ShapeSpans.h"
#include "platform/interface/ViewWidget.h"

namespace {

// Turns a view's drawing calls into QPainter work. The primitives draw through a ViewPainter,
// which picks the current painter or one on the view's image and sets the composition mode; the
// colour's alpha and the brush carry the rest of the drawing mode. With a pen of one pixel,
// ellipses and rounded rectangles are filled as rows of pixels, while wider pens use the painter's
// own strokes. Opaque solid lines and rectangles go straight into the image's memory when
// DirectTarget allows it. While a picture is recorded, its painter takes the place of the view's.
QColor ToQColor(rgb_color color, drawing_mode mode)
{
	int alpha = 255;
	if (mode == B_OP_BLEND)
		alpha = 128;
	else if (mode == B_OP_ALPHA)
		alpha = color.alpha;
	return QColor(color.red, color.green, color.blue, alpha);
}

QPainter::CompositionMode ToComposition(drawing_mode mode)
{
	switch (mode) {
	case B_OP_INVERT:
		return QPainter::RasterOp_NotDestination;
	case B_OP_ADD:
		return QPainter::CompositionMode_Plus;
	case B_OP_MIN:
		return QPainter::CompositionMode_Darken;
	case B_OP_MAX:
		return QPainter::CompositionMode_Lighten;
	// Copy, over, blend and alpha all end here; what sets them apart is the alpha ToQColor gives
	// the source and the low pixels PatternBrush leaves clear.
	default:
		return QPainter::CompositionMode_SourceOver;
	}
}

} // namespace

// The painter one drawing call uses: the one of Draw or of a recording, or,
// outside both, one on the view's image, which is shown once the call ends.
class ViewPainter
{
public:
	explicit ViewPainter(BView* view) : fView(view)
	{
		if (view->fPainter != nullptr) {
			fPainter = view->fPainter;
		} else {
			if (view->fBacking == nullptr || view->fBacking->isNull())
				view->_RenderBacking();
			fOwn.begin(view->fBacking.get());
			fPainter = &fOwn;
		}
		// Setting painter state costs even when it does not change; many
		// small shapes in a row (a graph's points) keep the same state.
		if (fPainter->testRenderHint(QPainter::Antialiasing))
			fPainter->setRenderHint(QPainter::Antialiasing, false);
		QPainter::CompositionMode composition = ToComposition(view->fDrawingMode);
		if (fPainter->compositionMode() != composition)
			fPainter->setCompositionMode(composition);
	}
	~ViewPainter()
	{
		// Only an own painter is ended here; a borrowed one goes on to serve later calls. It ends
		// before the update is asked for, so that the image is finished when the widget shows it.
		if (fPainter == &fOwn) {
			fOwn.end();
			if (fView->fWidget != nullptr)
				fView->fWidget->update();
		}
	}
	QPainter* operator->() const { return fPainter; }
	QPainter* Get() const { return fPainter; }

private:
	BView* fView;
	QPainter* fPainter;
	QPainter fOwn;
};
namespace {

// A pattern of both colours mixed as its bits mix them: the fill of a
// drawing that keeps no pixels (an SVG file drops a tiled brush).
QColor MeanColor(const pattern& p, rgb_color high, rgb_color low, drawing_mode mode)
{
	int highBits = 0;
	for (uint8 row : p.data)
		highBits += std::popcount(row);
	QColor h = ToQColor(high, mode);
	// In B_OP_OVER the low bits are clear. They take the high colour's red, green and blue, so
	// that the mix only thins the alpha and does not darken the colour.
	QColor l = mode == B_OP_OVER ? QColor(h.red(), h.green(), h.blue(), 0) : ToQColor(low, mode);
	// The pattern's 64 bits are the weights, and the added 32 rounds to nearest: 32 high bits
	// between 255 and 0 give (8160 + 32) / 64 = 128.
	auto mix = [highBits](int a, int b) { return (a * highBits + b * (64 - highBits) + 32) / 64; };
	return QColor(mix(h.red(), l.red()), mix(h.green(), l.green()), mix(h.blue(), l.blue()),
	              mix(h.alpha(), l.alpha()));
}

QBrush PatternBrush(QPainter* painter, const pattern& p, rgb_color high, rgb_color low,
                    drawing_mode mode)
{
	if (p == B_SOLID_HIGH)
		return QBrush(ToQColor(high, mode));
	if (p == B_SOLID_LOW)
		return QBrush(ToQColor(low, mode));
	QPaintEngine* engine = painter->paintEngine();
	if (engine != nullptr && engine->type() == QPaintEngine::SVG)
		return QBrush(MeanColor(p, high, low, mode));
	QImage tile(8, 8, QImage::Format_ARGB32);
	QRgb highPixel = ToQColor(high, mode).rgba();
	QRgb lowPixel = mode == B_OP_OVER ? qRgba(0, 0, 0, 0) : ToQColor(low, mode).rgba();
	// The top bit of a row's byte is the leftmost pixel: a row of 0x80 takes the high colour at x
	// = 0 only.
	for (int y = 0; y < 8; y++)
		for (int x = 0; x < 8; x++)
			tile.setPixel(x, y, (p.data[y] & (0x80 >> x)) ? highPixel : lowPixel);
	return QBrush(tile);
}

// An opaque solid fill of an image drawn on untransformed and unclipped (a
// view's own image) is written straight into its pixels: a graph plots a
// million small marks, and the painter's own path costs many times more.
struct DirectPixels
{
	uchar* bits = nullptr;
	qsizetype stride = 0;
	int width = 0;
	int height = 0;
	QRgb pixel = 0;
};

// False when the fill must go through the painter.
bool DirectTarget(QPainter* painter, const pattern& p, rgb_color high, rgb_color low,
                  drawing_mode mode, DirectPixels* target)
{
	if (!(p == B_SOLID_HIGH) && !(p == B_SOLID_LOW))
		return false;
	QColor color = ToQColor(p == B_SOLID_HIGH ? high : low, mode);
	QPaintDevice* device = painter->device();
	// The direct write replaces what is there, so whatever would make the painter mix, clip or
	// move the pixels rules it out. B_OP_BLEND fails on its alpha of 128, B_OP_INVERT on its
	// composition mode, and B_OP_ALPHA passes only with a colour alpha of 255.
	if (color.alpha() != 255 || device == nullptr || device->devType() != QInternal::Image ||
	    painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
	    painter->opacity() != 1 || painter->hasClipping() ||
	    painter->worldTransform().type() != QTransform::TxNone)
		return false;
	QImage* image = static_cast<QImage*>(device);
	QImage::Format format = image->format();
	// These formats keep a pixel as one 32-bit QRgb word, and at full alpha the premultiplied and
	// plain values are equal, so one pixel value fits all three.
	if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
	    format != QImage::Format_RGB32)
		return false;
	target->bits = image->bits();
	target->stride = image->bytesPerLine();
	target->width = image->width();
	target->height = image->height();
	target->pixel = color.rgba();
	return true;
}

// The pixels l … r, t … b, inside the image.
void FillPixels(const DirectPixels& target, int l, int t, int r, int b)
{
	l = std::max(l, 0);
	t = std::max(t, 0);
	r = std::min(r, target.width - 1);
	b = std::min(b, target.height - 1);
	for (int y = t; y <= b; y++) {
		auto* row = reinterpret_cast<QRgb*>(target.bits + y * target.stride);
		std::fill(row + l, row + r + 1, target.pixel);
	}
}

// The pixels of a one-pixel line, both ends lit, stepped from one end to the
// other; false, with nothing drawn, unless both ends lie inside the image. A
// point-to-point plot draws a million of them.
bool StrokePixels(const DirectPixels& target, int x0, int y0, int x1, int y1)
{
	auto inside = [&target](int x, int y) {
		return x >= 0 && y >= 0 && x < target.width && y < target.height;
	};
	// Each step stays within the box spanned by the two ends, so checking the ends alone keeps
	// every write inside the image.
	if (!inside(x0, y0) || !inside(x1, y1))
		return false;
	const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
	const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
	int error = dx + dy;
	for (;;) {
		reinterpret_cast<QRgb*>(target.bits + y0 * target.stride)[x0] = target.pixel;
		if (x0 == x1 && y0 == y1)
			return true;
		// Both tests use the same doubled error, so a step may move in x, in y or in both. From
		// (0, 0) to (3, 1), dx is 3, dy is -1 and the error starts at 2: the pixels are (0, 0),
		// (1, 0), (2, 1) and (3, 1).
		const int twice = 2 * error;
		if (twice >= dy) {
			error += dy;
			x0 += sx;
		}
		if (twice <= dx) {
			error += dx;
			y0 += sy;
		}
	}
}

void FillSpans(QPainter* painter, const std::vector<Span>& rows, int32 top, const QBrush& brush)
{
	for (size_t i = 0; i < rows.size(); i++)
		if (rows[i].right >= rows[i].left)
			painter->fillRect(
			    QRect(rows[i].left, top + int32(i), rows[i].right - rows[i].left + 1, 1), brush);
}

// The runs from OutlineSpans share no pixel, so a translucent or inverting fill touches each
// outline pixel once.
void FillOutline(QPainter* painter, const std::vector<Span>& rows, int32 top, const QBrush& brush)
{
	for (const RowSpan& run : OutlineSpans(rows, top))
		painter->fillRect(QRect(run.left, run.y, run.right - run.left + 1, 1), brush);
}

QPen WidePen(const QBrush& brush, float size)
{
	return QPen(brush, size, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

} // namespace

// fPenLocation is passed by value, so the start survives the other overload setting the pen to the
// end.
void BView::StrokeLine(BPoint end, pattern p)
{
	StrokeLine(fPenLocation, end, p);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	fPenLocation = end;
	ViewPainter painter(this);
	QBrush brush = PatternBrush(painter.Get(), p, fHighColor, fLowColor, fDrawingMode);
	int32 x0 = RoundToPixel(start.x), y0 = RoundToPixel(start.y), x1 = RoundToPixel(end.x),
	      y1 = RoundToPixel(end.y);
	if (fPenSize <= 1) {
		// Level and upright lines are one rectangle with both ends included: x from 2 to 5 is 5 -
		// 2 + 1 = 4 pixels, and a line whose ends round to the same pixel still lights it.
		if (y0 == y1 || x0 == x1) {
			painter->fillRect(QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
			                        std::abs(y1 - y0) + 1),
			                  brush);
			return;
		}
		DirectPixels direct;
		if (DirectTarget(painter.Get(), p, fHighColor, fLowColor, fDrawingMode, &direct) &&
		    StrokePixels(direct, x0, y0, x1, y1))
			return;
		painter->setPen(QPen(brush, 0));
		painter->drawLine(QPoint(x0, y0), QPoint(x1, y1));
		painter->fillRect(QRect(x1, y1, 1, 1), brush);
		return;
	}
	// Integer coordinates are pixel centres here, while QPainter puts a centre half a pixel in, so
	// wide strokes are shifted by 0.5 and left unrounded.
	painter->setPen(WidePen(brush, fPenSize));
	painter->drawLine(QPointF(start.x + 0.5, start.y + 0.5), QPointF(end.x + 0.5, end.y + 0.5));
}

void BView::StrokeRect(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	int32 l = RoundToPixel(rect.left), t = RoundToPixel(rect.top), r = RoundToPixel(rect.right),
	      b = RoundToPixel(rect.bottom);
	DirectPixels direct;
	if (fPenSize <= 1 &&
	    DirectTarget(painter.Get(), p, fHighColor, fLowColor, fDrawingMode, &direct)) {
		FillPixels(direct, l, t, r, t);
		FillPixels(direct, l, b, r, b);
		// The top and bottom rows hold the corners, so the sides run from t + 1 to b - 1; for a
		// box of one or two rows that range is empty and the loop in FillPixels does nothing.
		FillPixels(direct, l, t + 1, l, b - 1);
		FillPixels(direct, r, t + 1, r, b - 1);
		return;
	}
	QBrush brush = PatternBrush(painter.Get(), p, fHighColor, fLowColor, fDrawingMode);
	if (fPenSize <= 1) {
		painter->fillRect(QRect(l, t, r - l + 1, 1), brush);
		// Here a fill may mix with what lies below, so no pixel may be painted twice: inverting a
		// pixel twice would restore it. A box one row high or one column wide therefore skips its
		// second edge.
		if (b > t)
			painter->fillRect(QRect(l, b, r - l + 1, 1), brush);
		if (b - t > 1) {
			painter->fillRect(QRect(l, t + 1, 1, b - t - 1), brush);
			if (r > l)
				painter->fillRect(QRect(r, t + 1, 1, b - t - 1), brush);
		}
		return;
	}
	painter->setPen(WidePen(brush, fPenSize));
	// QPainter fills closed shapes with its current brush, and a shared painter may still hold
	// one, so it is cleared to get the outline alone.
	painter->setBrush(Qt::NoBrush);
	painter->drawRect(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height()));
}

void BView::FillRect(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	int32 l = RoundToPixel(rect.left), t = RoundToPixel(rect.top), r = RoundToPixel(rect.right),
	      b = RoundToPixel(rect.bottom);
	DirectPixels direct;
	if (DirectTarget(painter.Get(), p, fHighColor, fLowColor, fDrawingMode, &direct)) {
		FillPixels(direct, l, t, r, b);
		return;
	}
	painter->fillRect(QRect(l, t, r - l + 1, b - t + 1),
	                  PatternBrush(painter.Get(), p, fHighColor, fLowColor, fDrawingMode));
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	QBrush brush = PatternBrush(painter.Get(), p, fHighColor, fLowColor, fDrawingMode);
	// The rounded top both places the spans and numbers their rows; the two uses must agree or the
	// outline lands on other rows.
	int32 t = RoundToPixel(rect.top);
	if (fPenSize <= 1) {
		FillOutline(painter.Get(),
		            RoundRectSpans(RoundToPixel(rect.left), t, RoundToPixel(rect.right),
		                           RoundToPixel(rect.bottom), RoundToPixel(xRadius),
		                           RoundToPixel(yRadius)),
		            t, brush);
		return;
	}
	painter->setPen(WidePen(brush, fPenSize));
	painter->setBrush(Qt::NoBrush);
	painter->drawRoundedRect(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height()),
	                         xRadius, yRadius);
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	QBrush brush = PatternBrush(painter.Get(), p, fHighColor, fLowColor, fDrawingMode);
	int32 t = RoundToPixel(rect.top);
	if (fPenSize <= 1) {
		FillOutline(painter.Get(),
		            EllipseSpans(RoundToPixel(rect.left), t, RoundToPixel(rect.right),
		                         RoundToPixel(rect.bottom)),
		            t, brush);
		return;
	}
	painter->setPen(WidePen(brush, fPenSize));
	painter->setBrush(Qt::NoBrush);
	painter->drawEllipse(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height()));
}

void BView::FillEllipse(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	int32 t = RoundToPixel(rect.top);
	FillSpans(painter.Get(),
	          EllipseSpans(RoundToPixel(rect.left), t, RoundToPixel(rect.right),
	                       RoundToPixel(rect.bottom)),
	          t, PatternBrush(painter.Get(), p, fHighColor, fLowColor, fDrawingMode));
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	StrokeEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	FillEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::StrokeTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
	// Each StrokeLine leaves the pen at its end, which would be `a` after the third; the saved
	// location puts the pen back where it was.
	BPoint pen = fPenLocation;
	StrokeLine(a, b, p);
	StrokeLine(b, c, p);
	StrokeLine(c, a, p);
	fPenLocation = pen;
}

void BView::FillTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
	ViewPainter painter(this);
	QBrush brush = PatternBrush(painter.Get(), p, fHighColor, fLowColor, fDrawingMode);
	painter->setPen(Qt::NoPen);
	painter->setBrush(brush);
	QPointF points[3] = {QPointF(a.x + 0.5, a.y + 0.5), QPointF(b.x + 0.5, b.y + 0.5),
	                     QPointF(c.x + 0.5, c.y + 0.5)};
	painter->drawPolygon(points, 3);
	painter->setBrush(Qt::NoBrush);
	// The edges belong to the triangle, as its corner pixels do.
	StrokeTriangle(a, b, c, p);
}

void BView::DrawString(const char* string)
{
	DrawString(string, fPenLocation);
}

void BView::DrawString(const char* string, BPoint where)
{
	DrawString(string, string != nullptr ? int32(std::strlen(string)) : 0, where);
}

// The baseline runs through the pixel centres of row `where.y`; glyphs sit on
// that row. A rotated font turns the text about the pen, counter-clockwise.
void BView::DrawString(const char* string, int32 length, BPoint where)
{
	fPenLocation = where;
	if (string == nullptr || length <= 0)
		return;
	QString text = QString::fromUtf8(string, length);
	QFont font = fFont.ToQFont();
	float width = fFont.StringWidth(string, length);
	{
		ViewPainter painter(this);
		// The font, pen, translation and rotation are undone by restore, since a borrowed painter
		// carries on; a leftover transform would also make DirectTarget refuse later fills.
		painter->save();
		painter->setRenderHint(QPainter::TextAntialiasing, true);
		painter->setFont(font);
		painter->setPen(ToQColor(fHighColor, fDrawingMode));
		// The origin moves to the pen before the rotation, so the text turns about the pen and not
		// about the image's corner. QPainter turns clockwise for positive angles, hence the minus
		// sign.
		painter->translate(where.x, where.y);
		painter->rotate(-fFont.Rotation());
		painter->drawText(QPointF(0, 1), text);
		painter->restore();
	}
	// The pen advances along the baseline, and y grows downwards, hence the subtraction: a width
	// of 40 at 90 degrees leaves the pen 40 above `where`.
	double angle = fFont.Rotation() * M_PI / 180;
	fPenLocation = BPoint(where.x + width * std::cos(angle), where.y - width * std::sin(angle));
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, fPenLocation);
}

namespace {

QImage BitmapImage(const BBitmap* bitmap)
{
	const QImage& image = bitmap->Image();
	if (bitmap->ColorSpace() != B_RGB32)
		return image;
	// Every pixel of an RGB32 bitmap is opaque, whatever its alpha byte holds.
	QImage opaque = image.copy();
	// The copy is deep, so setting the alpha leaves the bitmap's own pixels as they were.
	for (int y = 0; y < opaque.height(); y++) {
		auto* row = reinterpret_cast<QRgb*>(opaque.scanLine(y));
		for (int x = 0; x < opaque.width(); x++)
			row[x] |= 0xff000000u;
	}
	return opaque;
}

} // namespace

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr || bitmap->InitCheck() != B_OK)
		return;
	ViewPainter painter(this);
	// This overrides the composition mode ViewPainter took from the drawing mode; the next
	// ViewPainter compares and sets its own again.
	painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
	if (fDrawingMode == B_OP_BLEND)
		painter->setOpacity(0.5);
	painter->drawImage(QPointF(RoundToPixel(where.x), RoundToPixel(where.y)), BitmapImage(bitmap));
	// Opacity is not among the state ViewPainter resets, so it goes back to 1 by hand; left at 0.5
	// it would fade later drawing and shut off DirectTarget.
	painter->setOpacity(1);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap == nullptr || bitmap->InitCheck() != B_OK || !destination.IsValid())
		return;
	ViewPainter painter(this);
	painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
	// Both edges are rounded before the size is taken, and the box is inclusive: 0 to 9 makes 10
	// pixels, to which the image is scaled.
	painter->drawImage(QRectF(RoundToPixel(destination.left), RoundToPixel(destination.top),
	                          RoundToPixel(destination.right) - RoundToPixel(destination.left) + 1,
	                          RoundToPixel(destination.bottom) - RoundToPixel(destination.top) + 1),
	                   BitmapImage(bitmap));
}

void BView::DrawPicture(const BPicture* picture)
{
	DrawPicture(picture, fPenLocation);
}

void BView::DrawPicture(const BPicture* picture, BPoint where)
{
	if (picture == nullptr)
		return;
	ViewPainter painter(this);
	painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
	painter->drawPicture(QPointF(RoundToPixel(where.x), RoundToPixel(where.y)),
	                     picture->Recording());
}

// Recording works by swapping fPainter: ViewPainter finds it set and sends the drawing calls into
// the picture. Recordings do not nest; a second call before EndPicture is ignored. The picture
// stays the caller's and must live until EndPicture.
void BView::BeginPicture(BPicture* picture)
{
	if (picture == nullptr || fRecording != nullptr)
		return;
	fRecording = picture;
	picture->Recording() = QPicture();
	fRecordingPainter = new QPainter(&picture->Recording());
	// Outside Draw this is null, and EndPicture puts it back as it was, so later calls fall back
	// to the view's own image.
	fSavedPainter = fPainter;
	fPainter = fRecordingPainter;
}

BPicture* BView::EndPicture()
{
	if (fRecording == nullptr)
		return nullptr;
	// Ending the painter completes the QPicture's data, so it comes before the picture is handed
	// back to the caller.
	fRecordingPainter->end();
	delete fRecordingPainter;
	fRecordingPainter = nullptr;
	fPainter = fSavedPainter;
	fSavedPainter = nullptr;
	BPicture* picture = fRecording;
	fRecording = nullptr;
	return picture;
}
