// ShapeStamps: many copies of a few small one-colour shapes written straight
// into the image a view is drawing into, so that a plot of millions of marks
// costs a pass over its points rather than a drawing call for each. The
// layer's own, not the framework's.
//
// A shape is captured by drawing it once through the view's ordinary calls,
// so that a copy lights exactly the pixels that drawing lights. Copies are
// written last first, the painter's order reversed: each writes only the
// pixels no copy after it has written, and a copy equal to a later one at the
// same anchor (same shape, same colour) is passed over at once. The picture
// is the one drawing the copies first to last makes; millions of copies on a
// plot of a few hundred thousand pixels mostly cost that one comparison.
// The copies are sorted out to bands of the image's rows, and the bands
// written, on several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/interface/ShapeSpans.h"
#include "platform/support/GraphicsDefs.h"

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
	~ShapeStamps();
	ShapeStamps(const ShapeStamps&) = delete;
	ShapeStamps& operator=(const ShapeStamps&) = delete;

	bool IsValid() const { return fBits != nullptr; }
	// The image's size in pixels.
	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }

	// The pixels `drawing` lights through the view's calls, all within
	// `reach` pixels of the anchor pixel (x, y), as a shape anchored there;
	// the shape's number. While `drawing` runs the view draws in opaque
	// white into a scratch image; its high colour and drawing mode are its own
	// again afterwards. Not while Stamp runs.
	int32 CaptureShape(int32 x, int32 y, int32 reach, const std::function<void()>& drawing);

	// One copy of a shape: its number (a negative one stands for no copy),
	// its colour (the alpha ignored, as B_OP_COPY does) and the pixel its
	// anchor goes on.
	struct SCopy
	{
		int32 shape;
		rgb_color color;
		int16 x;
		int16 y;
	};

	// Writes `copies`, each over the ones before it and all of them under the
	// copies of every earlier call, clipped at the image's edges.
	void Stamp(const SCopy* copies, size_t count);

	static constexpr int64 kMaxPixels = 4096 * 4096;

private:
	struct Shape
	{
		std::vector<RowSpan> runs;
		// The rows it reaches, from its anchor's.
		int32 top;
		int32 bottom;
	};

	// For each run of the copies, for each band of rows, the copies of the run
	// that reach the band, in order.
	using Reaching = std::vector<std::vector<std::vector<uint32>>>;

	// Band `band`, rows top … bottom of the image: the copies that reach it,
	// last first.
	void _StampBand(const SCopy* copies, const Reaching& reaching, long band, int32 top,
	                int32 bottom);

	BView* fView;
	uint32* fBits = nullptr;
	int64 fStride = 0;
	int32 fWidth = 0;
	int32 fHeight = 0;
	std::vector<Shape> fShapes;
	// The farthest row any shape reaches from its anchor.
	int32 fReach = 0;
	// Per pixel: whether a copy has written it.
	std::vector<uint8> fWritten;
	Reaching fReaching;
};
