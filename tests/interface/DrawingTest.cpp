// The drawing vocabulary of BView, checked pixel by pixel.
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "tests/common/GuiTestUtil.h"

namespace {

// Runs drawing calls against a view and compares the resulting image with an exact set of pixels.
// A test passes its calls as a lambda to RenderDrawing, then judges the image with CountPixels or
// with PixelsAre, whose predicate says for each x and y whether the pixel should be lit; this
// helper builds many of those predicates. Both edges of a box belong to it, so 2 to 6 is five
// pixels. Tests that need one view across several renders, or a view to record a picture, make a
// DrawingView themselves.
bool InBox(int x, int y, int l, int t, int r, int b)
{
	return x >= l && x <= r && y >= t && y <= b;
}

TEST(DrawingTest, RectanglesAreInclusiveAndPixelExact)
{
	QImage filled = RenderDrawing([](BView* v) { v->FillRect(BRect(2, 2, 6, 6)); });
	EXPECT_EQ(CountPixels(filled, kBlackPixel), 25);
	EXPECT_TRUE(
	    PixelsAre(filled, kBlackPixel, [](int x, int y) { return InBox(x, y, 2, 2, 6, 6); }));

	QImage stroked = RenderDrawing([](BView* v) { v->StrokeRect(BRect(2, 2, 6, 6)); });
	EXPECT_TRUE(PixelsAre(stroked, kBlackPixel, [](int x, int y) {
		// The outline is the 5 by 5 box without its 3 by 3 inside, 25 - 9 = 16 pixels.
		return InBox(x, y, 2, 2, 6, 6) && !InBox(x, y, 3, 3, 5, 5);
	}));
}

TEST(DrawingTest, LinesLightBothEnds)
{
	QImage diagonal = RenderDrawing([](BView* v) { v->StrokeLine(BPoint(1, 1), BPoint(5, 5)); });
	EXPECT_TRUE(
	    PixelsAre(diagonal, kBlackPixel, [](int x, int y) { return x == y && x >= 1 && x <= 5; }));

	BPoint pen;
	QImage horizontal = RenderDrawing([&pen](BView* v) {
		v->MovePenTo(3, 4);
		// With one point given, the line starts at the pen, so it covers x from 3 to 9 and leaves
		// the pen at its end.
		v->StrokeLine(BPoint(9, 4));
		pen = v->PenLocation();
	});
	EXPECT_TRUE(PixelsAre(horizontal, kBlackPixel,
	                      [](int x, int y) { return y == 4 && x >= 3 && x <= 9; }));
	EXPECT_EQ(pen, BPoint(9, 4));
}

// Circles inscribed in a box: filled, they touch the middle of each side; the
// outline is the filled shape's edge, symmetric about both axes.
TEST(DrawingTest, EllipsesAreInscribedAndSymmetric)
{
	// Expected pixel counts for each radius. Radius 2 fills a 5 by 5 box less one pixel a corner,
	// 25 - 4 = 21, and its outline leaves out the inner 3 by 3, 21 - 9 = 12. Radius 4 fills 9 by 9
	// less three a corner, 81 - 12 = 69.
	struct Case
	{
		int radius;
		int filled;
		int outlined;
	} cases[] = {{2, 21, 12}, {4, 69, 24}};
	for (const Case& c : cases) {
		int r = c.radius;
		BRect box(10 - r, 10 - r, 10 + r, 10 + r);
		// 21 pixels each way put the centre at 10, so the mirror of x is 20 - x; for radius 2 the
		// sides at 8 and 12 swap.
		BRect frame(0, 0, 20, 20);
		QImage filled = RenderDrawing([box](BView* v) { v->FillEllipse(box); }, frame);
		QImage outlined = RenderDrawing([box](BView* v) { v->StrokeEllipse(box); }, frame);
		EXPECT_EQ(CountPixels(filled, kBlackPixel), c.filled) << "radius " << r;
		EXPECT_EQ(CountPixels(outlined, kBlackPixel), c.outlined) << "radius " << r;
		for (const QImage& image : {filled, outlined}) {
			for (int y = 0; y <= 20; y++)
				for (int x = 0; x <= 20; x++) {
					bool on = image.pixel(x, y) == kBlackPixel;
					EXPECT_EQ(on, image.pixel(20 - x, y) == kBlackPixel) << x << "," << y;
					EXPECT_EQ(on, image.pixel(x, 20 - y) == kBlackPixel) << x << "," << y;
					if (on) {
						EXPECT_TRUE(InBox(x, y, 10 - r, 10 - r, 10 + r, 10 + r));
					}
				}
			EXPECT_EQ(image.pixel(10 - r, 10), kBlackPixel);
			EXPECT_EQ(image.pixel(10, 10 - r), kBlackPixel);
		}
		// The filled ellipse covers its centre too, so this tells an outline from a filled shape.
		EXPECT_EQ(outlined.pixel(10, 10), kWhitePixel);
	}
}

TEST(DrawingTest, BlendMixesSourceAndDestinationHalfAndHalf)
{
	QImage image = RenderDrawing([](BView* v) {
		v->SetHighColor(0, 0, 255);
		v->FillRect(BRect(0, 0, 9, 9));
		v->SetDrawingMode(B_OP_BLEND);
		v->SetHighColor(255, 0, 0);
		// The red covers more than the blue square, so one image shows the blend over blue, at (5,
		// 5), and over white, at (15, 15).
		v->FillRect(BRect(0, 0, 19, 19));
	});
	QColor overBlue = image.pixelColor(5, 5), overWhite = image.pixelColor(15, 15);
	// Half of 255 is 127.5; the tolerance of 1 accepts rounding either way.
	EXPECT_NEAR(overBlue.red(), 128, 1);
	EXPECT_EQ(overBlue.green(), 0);
	EXPECT_NEAR(overBlue.blue(), 128, 1);
	EXPECT_EQ(overWhite.red(), 255);
	EXPECT_NEAR(overWhite.green(), 128, 1);
	EXPECT_NEAR(overWhite.blue(), 128, 1);
}

TEST(DrawingTest, CopyIgnoresAlphaAndMixedColoursAlternate)
{
	QImage image = RenderDrawing([](BView* v) {
		// Both colours have alpha 0, yet each pixel must come out opaque, with 0xff in its top
		// byte.
		v->SetHighColor(255, 0, 0, 0);
		v->SetLowColor(0, 0, 255, 0);
		v->FillRect(BRect(0, 0, 19, 19), B_MIXED_COLORS);
	});
	// The high colour belongs where x + y is even, the low colour where it is odd. ASSERT ends the
	// test at the first wrong pixel instead of reporting up to 400.
	for (int y = 0; y < 20; y++)
		for (int x = 0; x < 20; x++)
			ASSERT_EQ(image.pixel(x, y), (x + y) % 2 == 0 ? 0xffff0000 : 0xff0000ff)
			    << x << "," << y;
}

// Rotated by 90 degrees the text runs upwards from the pen: the first glyph
// (a wide "W") sits at the bottom, the dots after it above, all left of the pen.
TEST(DrawingTest, RotatedStringReadsBottomToTop)
{
	BPoint pen;
	QImage image = RenderDrawing(
	    [&pen](BView* v) {
		    BFont font;
		    font.SetRotation(90);
		    v->SetFont(&font);
		    v->DrawString("W.....", BPoint(30, 90));
		    pen = v->PenLocation();
	    },
	    BRect(0, 0, 59, 99));
	// The limits start outside the 60 by 100 image, so the first dark pixel replaces all four.
	// Without any ink, bottom stays -1 and the ASSERT_GE below stops the test.
	int top = 100, bottom = -1, left = 60, right = -1;
	for (int y = 0; y < 100; y++)
		for (int x = 0; x < 60; x++)
			if (qGray(image.pixel(x, y)) < 128) {
				top = std::min(top, y);
				bottom = std::max(bottom, y);
				left = std::min(left, x);
				right = std::max(right, x);
			}
	ASSERT_GE(bottom, 0);
	EXPECT_GT(bottom - top, 2 * (right - left));
	EXPECT_LE(bottom, 90);
	// The pen is at x = 30; one pixel past it is allowed.
	EXPECT_LE(right, 31);
	// Counts the dark pixels of one row; each comparison adds 0 or 1.
	auto inkWidth = [&image](int y) {
		int count = 0;
		for (int x = 0; x < 60; x++)
			count += qGray(image.pixel(x, y)) < 128;
		return count;
	};
	// The widest of the four rows at each end is taken, so that a single thin row at the edge does
	// not decide. The "W" must be wider than the last dot.
	int lowest = 0, highest = 0;
	for (int y = bottom - 3; y <= bottom; y++)
		lowest = std::max(lowest, inkWidth(y));
	for (int y = top; y <= top + 3; y++)
		highest = std::max(highest, inkWidth(y));
	EXPECT_GT(lowest, highest);
	// The pen moves straight up: x is unchanged, and y ends above the ink because the advance is
	// longer than the ink is tall.
	EXPECT_EQ(pen.x, 30);
	EXPECT_LT(pen.y, 90 - (bottom - top));
}

TEST(DrawingTest, BitmapsAndPicturesDrawWhereAsked)
{
	BBitmap bitmap(BRect(0, 0, 2, 1), B_RGB32);
	auto* bits = static_cast<uint32*>(bitmap.Bits());
	// Bounds of 0 to 2 by 0 to 1 are three pixels by two rows, so six values fill the bitmap,
	// provided its rows have no padding.
	for (int i = 0; i < 6; i++)
		bits[i] = 0x00ff0000;
	QImage drawn = RenderDrawing([&bitmap](BView* v) { v->DrawBitmap(&bitmap, BPoint(4, 5)); });
	// The top byte of the source pixels is 0, but B_RGB32 has no alpha, so they are drawn opaque.
	EXPECT_TRUE(PixelsAre(drawn, 0xffff0000, [](int x, int y) { return InBox(x, y, 4, 5, 6, 6); }));

	BPicture picture;
	// Its draw function is empty; the calls between BeginPicture and EndPicture go into the
	// picture.
	DrawingView recorder([](BView*) {});
	recorder.BeginPicture(&picture);
	recorder.FillRect(BRect(0, 0, 1, 1));
	recorder.StrokeLine(BPoint(3, 0), BPoint(3, 3));
	EXPECT_EQ(recorder.EndPicture(), &picture);
	QImage replayed =
	    RenderDrawing([&picture](BView* v) { v->DrawPicture(&picture, BPoint(10, 10)); });
	EXPECT_TRUE(PixelsAre(replayed, kBlackPixel, [](int x, int y) {
		// Replaying at (10, 10) shifts everything by 10: the square to 10 to 11 each way, the line
		// to x = 13 with y from 10 to 13.
		return InBox(x, y, 10, 10, 11, 11) || (x == 13 && y >= 10 && y <= 13);
	}));
}

// Drawing outside Draw (a highlight under the mouse) stays until the view is
// invalidated, and the next Draw replaces it.
TEST(DrawingTest, DrawingOutsideDrawLastsUntilInvalidate)
{
	DrawingView view([](BView* v) { v->FillRect(BRect(0, 0, 1, 1)); });
	EXPECT_EQ(CountPixels(Render(&view), kBlackPixel), 4);
	view.FillRect(BRect(10, 10, 12, 12));
	// The 4 pixels from Draw plus the 3 by 3 square drawn directly make 13.
	EXPECT_EQ(CountPixels(Render(&view), kBlackPixel), 13);
	view.Invalidate();
	EXPECT_EQ(CountPixels(Render(&view), kBlackPixel), 4);
}

TEST(DrawingTest, RoundRectsCutTheirCorners)
{
	QImage image = RenderDrawing([](BView* v) { v->StrokeRoundRect(BRect(2, 2, 12, 10), 2, 2); });
	// Two opposite corners stay white, the middles of three sides are lit, and the centre at (7,
	// 6) stays empty because this is only an outline.
	EXPECT_EQ(image.pixel(2, 2), kWhitePixel);
	EXPECT_EQ(image.pixel(12, 10), kWhitePixel);
	EXPECT_EQ(image.pixel(7, 2), kBlackPixel);
	EXPECT_EQ(image.pixel(2, 6), kBlackPixel);
	EXPECT_EQ(image.pixel(12, 6), kBlackPixel);
	EXPECT_EQ(image.pixel(7, 6), kWhitePixel);
}

TEST(DrawingTest, FontHeightsComeFromTheToolkit)
{
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_GT(height.ascent, 5);
	EXPECT_GT(height.descent, 1);
	BFont big(be_plain_font);
	big.SetSize(2 * be_plain_font->Size());
	// Text widths need not grow in exact proportion to the font size, so two pixels of difference
	// are allowed.
	EXPECT_NEAR(big.StringWidth("Record"), 2 * be_plain_font->StringWidth("Record"), 2);

	// Asked in turn, each font gives its own height, not the one before's.
	for (const BFont* font : {be_plain_font, static_cast<const BFont*>(&big), be_bold_font,
	                          be_fixed_font, be_plain_font, static_cast<const BFont*>(&big)}) {
		QFontMetricsF metrics(font->ToQFont());
		font->GetHeight(&height);
		EXPECT_FLOAT_EQ(height.ascent, float(metrics.ascent())) << font->Size();
		EXPECT_FLOAT_EQ(height.descent, float(metrics.descent())) << font->Size();
	}
}

} // namespace

// A one-pixel line on the view's own image is stepped into its pixels rather
// than drawn by the toolkit's painter: in every direction it lights both ends
// and one pixel a step along its longer side, each within half a pixel of the
// true line.
TEST(DrawingTest, LinesInEveryDirectionLightOnePixelAStep)
{
	const int cx = 15, cy = 15;
	// From the centre of a 31 by 31 image, offsets up to 12 stay within 3 to 27, so no line is
	// clipped. The 625 offsets include the single point, where both are 0.
	for (int dx = -12; dx <= 12; dx++) {
		for (int dy = -12; dy <= 12; dy++) {
			SCOPED_TRACE("from (15, 15) by (" + std::to_string(dx) + ", " + std::to_string(dy) +
			             ")");
			QImage drawn = RenderDrawing(
			    [&](BView* v) { v->StrokeLine(BPoint(cx, cy), BPoint(cx + dx, cy + dy)); },
			    BRect(0, 0, 30, 30));
			// An offset of (12, -5) takes 12 steps and lights 13 pixels, the starting one
			// included.
			const int steps = std::max(std::abs(dx), std::abs(dy));
			EXPECT_EQ(CountPixels(drawn, kBlackPixel), steps + 1);
			EXPECT_EQ(drawn.pixel(cx, cy), kBlackPixel);
			EXPECT_EQ(drawn.pixel(cx + dx, cy + dy), kBlackPixel);
			// With both offsets 0 the distance below would divide zero by zero. Otherwise the
			// divisor is the longer offset, which cannot be 0.
			if (steps == 0)
				continue;
			for (int y = 0; y < drawn.height(); y++) {
				for (int x = 0; x < drawn.width(); x++) {
					if (drawn.pixel(x, y) != kBlackPixel)
						continue;
					// How far the pixel lies from the line, across its longer side.
					double across = std::abs(dx) >= std::abs(dy)
					                    ? std::abs((y - cy) - double(dy) * (x - cx) / dx)
					                    : std::abs((x - cx) - double(dx) * (y - cy) / dy);
					// A tie is exactly half a pixel off: for an offset of (2, 1) the line passes y
					// = 15.5 at x = 16. The tiny extra allows for rounding in the division.
					EXPECT_LE(across, 0.5 + 1e-9) << "pixel (" << x << ", " << y << ")";
				}
			}
		}
	}
}
