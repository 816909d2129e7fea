// Copies of small shapes written straight into a view's image, last first.
#include "ShapeStamps.h"

#include <algorithm>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include "BView.h"

namespace {

constexpr rgb_color kCaptureColor = {255, 255, 255, 255};

} // namespace

ShapeStamps::ShapeStamps(BView* view) : fView(view)
{
	QPainter* painter = view->fPainter;
	if (painter == nullptr || view->fRecording != nullptr || view->fPenSize > 1 ||
	    (view->fDrawingMode != B_OP_COPY && view->fDrawingMode != B_OP_OVER))
		return;
	QPaintDevice* device = painter->device();
	if (device == nullptr || device->devType() != QInternal::Image || painter->hasClipping() ||
	    painter->opacity() != 1 || painter->worldTransform().type() != QTransform::TxNone)
		return;
	QImage* image = static_cast<QImage*>(device);
	QImage::Format format = image->format();
	if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
	    format != QImage::Format_RGB32)
		return;
	if (int64(image->width()) * image->height() > kMaxPixels)
		return;
	fBits = reinterpret_cast<uint32*>(image->bits());
	fStride = image->bytesPerLine() / 4;
	fWidth = image->width();
	fHeight = image->height();
	fWritten.assign(size_t(fWidth) * size_t(fHeight), 0);
	fLatest.assign(size_t(fWidth) * size_t(fHeight), 0);
}

// The scratch image's painter stands in for the view's; shapes go through it
// on the toolkit's path (it is translated), as they would onto a page.
int32 ShapeStamps::CaptureShape(int32 x, int32 y, int32 reach, const std::function<void()>& drawing)
{
	const int32 side = 2 * reach + 1;
	QImage scratch(side, side, QImage::Format_ARGB32_Premultiplied);
	scratch.fill(Qt::transparent);
	{
		QPainter painter(&scratch);
		painter.translate(reach - x, reach - y);
		QPainter* savedPainter = fView->fPainter;
		rgb_color savedHigh = fView->fHighColor;
		drawing_mode savedMode = fView->fDrawingMode;
		fView->fPainter = &painter;
		fView->fHighColor = kCaptureColor;
		fView->fDrawingMode = B_OP_COPY;
		drawing();
		fView->fPainter = savedPainter;
		fView->fHighColor = savedHigh;
		fView->fDrawingMode = savedMode;
	}
	std::vector<RowSpan> runs;
	for (int32 row = 0; row < side; row++) {
		const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(row));
		for (int32 column = 0; column < side; column++) {
			if (qAlpha(line[column]) == 0)
				continue;
			int32 dx = column - reach;
			if (!runs.empty() && runs.back().y == row - reach && runs.back().right == dx - 1)
				runs.back().right = dx;
			else
				runs.push_back({row - reach, dx, dx});
		}
	}
	fShapes.push_back(std::move(runs));
	return int32(fShapes.size() - 1);
}

uint16 ShapeStamps::_PairOf(int32 shape, uint32 pixel)
{
	uint64 pair = uint64(uint32(shape)) << 32 | pixel;
	if (pair == fLastPair)
		return fLastPairNumber;
	auto found = fPairs.find(pair);
	uint16 number = 0;
	if (found != fPairs.end())
		number = found->second;
	else if (fPairs.size() < 0xffff)
		number = fPairs[pair] = uint16(fPairs.size() + 1);
	fLastPair = pair;
	fLastPairNumber = number;
	return number;
}

void ShapeStamps::StampUnder(int32 shape, rgb_color color, int32 x, int32 y)
{
	if (fBits == nullptr || shape < 0 || shape >= int32(fShapes.size()))
		return;
	const uint32 pixel =
	    0xff000000u | uint32(color.red) << 16 | uint32(color.green) << 8 | color.blue;
	if (x >= 0 && x < fWidth && y >= 0 && y < fHeight) {
		uint16 pair = _PairOf(shape, pixel);
		uint16& latest = fLatest[size_t(y) * size_t(fWidth) + size_t(x)];
		if (pair != 0 && latest == pair)
			return;
		latest = pair;
	}
	for (const RowSpan& run : fShapes[size_t(shape)]) {
		const int32 row = y + run.y;
		if (row < 0 || row >= fHeight)
			continue;
		const int32 left = std::max(x + run.left, 0), right = std::min(x + run.right, fWidth - 1);
		uint8* written = fWritten.data() + size_t(row) * size_t(fWidth);
		uint32* bits = fBits + row * fStride;
		for (int32 column = left; column <= right; column++) {
			if (written[column] != 0)
				continue;
			written[column] = 1;
			bits[column] = pixel;
		}
	}
}
