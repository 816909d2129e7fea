// Copies of small shapes written straight into a view's image, last first.
#include "platform/interface/ShapeStamps.h"

#include <algorithm>
#include <unordered_map>

#include <QImage>
#include <QPainter>

#include "platform/interface/BView.h"
#include "platform/support/Parallel.h"

namespace {

constexpr rgb_color kCaptureColor = {255, 255, 255, 255};
// Fewer copies than this per band do not pay for a task of their own.
constexpr long kCopiesPerBand = 1 << 15;

// Numbers for the shape and colour pairs a band meets, so that an anchor
// pixel remembers the latest pair in two bytes; 0 once there are too many to
// tell apart, which turns the check for an equal copy off for the pair.
class PairNumbers
{
public:
	uint16 Of(int32 shape, uint32 pixel)
	{
		uint64 pair = uint64(uint32(shape)) << 32 | pixel;
		if (pair == fLast)
			return fLastNumber;
		auto found = fNumbers.find(pair);
		uint16 number = 0;
		if (found != fNumbers.end())
			number = found->second;
		else if (fNumbers.size() < 0xffff)
			number = fNumbers[pair] = uint16(fNumbers.size() + 1);
		fLast = pair;
		fLastNumber = number;
		return number;
	}

private:
	std::unordered_map<uint64, uint16> fNumbers;
	uint64 fLast = ~uint64(0);
	uint16 fLastNumber = 0;
};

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
	if (int64(image->width()) * image->height() > kMaxPixels || image->width() > INT16_MAX ||
	    image->height() > INT16_MAX)
		return;
	fBits = reinterpret_cast<uint32*>(image->bits());
	fStride = image->bytesPerLine() / 4;
	fWidth = image->width();
	fHeight = image->height();
	fWritten.assign(size_t(fWidth) * size_t(fHeight), 0);
}

ShapeStamps::~ShapeStamps() = default;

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
	Shape shape{{}, 0, 0};
	for (int32 row = 0; row < side; row++) {
		const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(row));
		for (int32 column = 0; column < side; column++) {
			if (qAlpha(line[column]) == 0)
				continue;
			const int32 dx = column - reach, dy = row - reach;
			if (!shape.runs.empty() && shape.runs.back().y == dy &&
			    shape.runs.back().right == dx - 1) {
				shape.runs.back().right = dx;
				continue;
			}
			shape.runs.push_back({dy, dx, dx});
			shape.top = std::min(shape.top, dy);
			shape.bottom = std::max(shape.bottom, dy);
		}
	}
	fReach = std::max({fReach, -shape.top, shape.bottom});
	fShapes.push_back(std::move(shape));
	return int32(fShapes.size() - 1);
}

// The copies are first sorted out to the bands they reach, a run of them to a
// task; then each band, a task, takes its copies of every run, the last
// run's first. As many bands as the passes have threads, at most.
void ShapeStamps::Stamp(const SCopy* copies, size_t count)
{
	if (fBits == nullptr || count == 0)
		return;
	const long bands = std::clamp<long>(long(count) / kCopiesPerBand, 1,
	                                    std::min<long>(ParallelThreads(), fHeight));
	const int32 rows = int32((fHeight + bands - 1) / bands);
	const long runLength = long((count + size_t(bands) - 1) / size_t(bands));
	// Kept from one call to the next, so that the lists' memory is not taken
	// afresh for every block of copies.
	Reaching& reaching = fReaching;
	reaching.resize(size_t(bands));
	for (auto& run : reaching) {
		run.resize(size_t(bands));
		for (std::vector<uint32>& indices : run)
			indices.clear();
	}
	ParallelForEach(size_t(bands), [&](size_t runIndex) {
		auto& run = reaching[runIndex];
		const long from = long(runIndex) * runLength;
		const long to = std::min(long(count), from + runLength);
		for (long i = from; i < to; i++) {
			const SCopy& copy = copies[i];
			if (copy.shape < 0 || copy.shape >= int32(fShapes.size()))
				continue;
			const Shape& shape = fShapes[size_t(copy.shape)];
			const int32 top = std::max(copy.y + shape.top, 0);
			const int32 bottom = std::min(copy.y + shape.bottom, fHeight - 1);
			for (int32 band = top / rows; band <= bottom / rows && top <= bottom; band++)
				run[size_t(band)].push_back(uint32(i));
		}
	});
	ParallelForEach(size_t(bands), [&](size_t band) {
		_StampBand(copies, reaching, long(band), int32(band) * rows,
		           std::min(int32(band + 1) * rows, fHeight) - 1);
	});
}

// A band remembers the latest pair anchored at each pixel its copies can be
// anchored on: its rows and fReach more on either side.
void ShapeStamps::_StampBand(const SCopy* copies, const Reaching& reaching, long band, int32 top,
                             int32 bottom)
{
	const int32 first = top - fReach, last = bottom + fReach;
	std::vector<uint16> latest(size_t(fWidth) * size_t(last - first + 1), 0);
	PairNumbers pairs;
	auto stamp = [&](const SCopy& copy) {
		const Shape& shape = fShapes[size_t(copy.shape)];
		const uint32 pixel = 0xff000000u | uint32(copy.color.red) << 16 |
		                     uint32(copy.color.green) << 8 | copy.color.blue;
		if (copy.x >= 0 && copy.x < fWidth) {
			const uint16 pair = pairs.Of(copy.shape, pixel);
			uint16& slot = latest[size_t(copy.y - first) * size_t(fWidth) + size_t(copy.x)];
			if (pair != 0 && slot == pair)
				return;
			slot = pair;
		}
		for (const RowSpan& run : shape.runs) {
			const int32 row = copy.y + run.y;
			if (row < top || row > bottom)
				continue;
			const int32 left = std::max(copy.x + run.left, 0);
			const int32 right = std::min(copy.x + run.right, fWidth - 1);
			uint8* written = fWritten.data() + size_t(row) * size_t(fWidth);
			uint32* bits = fBits + row * fStride;
			for (int32 column = left; column <= right; column++) {
				if (written[column] != 0)
					continue;
				written[column] = 1;
				bits[column] = pixel;
			}
		}
	};
	for (size_t run = reaching.size(); run-- > 0;) {
		const std::vector<uint32>& indices = reaching[run][size_t(band)];
		for (size_t k = indices.size(); k-- > 0;)
			stamp(copies[indices[k]]);
	}
}
