// ShapeStamps: many copies of a few small one-colour shapes written straight
// into the image a view is drawing into, so that a plot of millions of marks
// costs a pass over its points rather than a drawing call for each. The
// layer's own, not the framework's.
//
// A shape is captured by drawing it once through the view's ordinary calls,
// so that a copy lights exactly the pixels that drawing lights. Copies are
// handed over last first, the painter's order reversed: each writes only the
// pixels no copy handed over before it has written, and a copy equal to the
// latest one handed over at the same anchor (same shape, same colour) is
// passed over at once. The picture is the one drawing the copies first to
// last makes; millions of copies on a plot of a few hundred thousand pixels
// mostly cost that one comparison.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "GraphicsDefs.h"
#include "ShapeSpans.h"

class BView;

class ShapeStamps
{
public:
	// Copies go into the image `view`'s Draw is painting when that image may
	// be written pixel by pixel: the view's own, untransformed and unclipped,
	// in B_OP_COPY or B_OP_OVER with a pen of one pixel, and not larger than
	// kMaxPixels. Anywhere else (a printed page, an SVG or PDF file, a picture
	// being recorded) IsValid is false, nothing is written, and the caller
	// draws its shapes through the view's calls.
	explicit ShapeStamps(BView* view);
	ShapeStamps(const ShapeStamps&) = delete;
	ShapeStamps& operator=(const ShapeStamps&) = delete;

	bool IsValid() const { return fBits != nullptr; }

	// The pixels `drawing` lights through the view's calls, all within
	// `reach` pixels of the anchor pixel (x, y), as a shape anchored there;
	// the shape's number. While `drawing` runs the view draws in opaque
	// white into a scratch image; its high colour and drawing mode are its own
	// again afterwards.
	int32 CaptureShape(int32 x, int32 y, int32 reach, const std::function<void()>& drawing);

	// One copy of `shape` in `color` (its alpha ignored, as B_OP_COPY does)
	// with its anchor at pixel (x, y), clipped at the image's edges; it goes
	// under every copy handed over before it.
	void StampUnder(int32 shape, rgb_color color, int32 x, int32 y);

	static constexpr int64 kMaxPixels = 4096 * 4096;

private:
	// The number of a shape and colour pair; 0 once there are too many to
	// tell apart, which turns the check for an equal copy off for the pair.
	uint16 _PairOf(int32 shape, uint32 pixel);

	BView* fView;
	uint32* fBits = nullptr;
	int64 fStride = 0;
	int32 fWidth = 0;
	int32 fHeight = 0;
	std::vector<std::vector<RowSpan>> fShapes;
	// Per pixel: whether a copy has written it, and the pair of the latest
	// copy anchored there.
	std::vector<uint8> fWritten;
	std::vector<uint16> fLatest;
	std::unordered_map<uint64, uint16> fPairs;
	uint64 fLastPair = ~uint64(0);
	uint16 fLastPairNumber = 0;
};
