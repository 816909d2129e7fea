// Stamping small shapes into a view's image: the picture drawing the copies
// one by one gives, clipped at the edges, and only where the view draws into
// its own image.
#include <vector>

#include <gtest/gtest.h>

#include "platform/interface/BPicture.h"
#include "platform/interface/ShapeStamps.h"
#include "tests/common/GuiTestUtil.h"

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};
constexpr rgb_color kGreen = {0, 160, 0, 0};

// The shapes: a filled 3 x 3 square and a plus 5 pixels across, about
// their anchor.
enum
{
	kSquare,
	kPlus,
};

void DrawShape(BView* view, int32 shape, rgb_color color, float x, float y)
{
	view->SetHighColor(color);
	if (shape == kSquare) {
		view->FillRect(BRect(x - 1, y - 1, x + 1, y + 1));
		return;
	}
	view->StrokeLine(BPoint(x - 2, y), BPoint(x + 2, y));
	view->StrokeLine(BPoint(x, y - 2), BPoint(x, y + 2));
}

using Calls = std::vector<std::vector<ShapeStamps::SCopy>>;

// Stamps each call's copies in turn, or, when it cannot, says so and draws
// nothing.
class StampingView : public BView
{
public:
	StampingView(Calls calls)
	    : BView(BRect(0, 0, 19, 19), "stamping", B_FOLLOW_NONE, B_WILL_DRAW),
	      fCalls(std::move(calls))
	{
	}
	void Draw(BRect) override
	{
		ShapeStamps stamps(this);
		valid = stamps.IsValid();
		if (!valid)
			return;
		for (int32 shape : {kSquare, kPlus}) {
			int32 number =
			    stamps.CaptureShape(5, 5, 3, [this, shape] { DrawShape(this, shape, kRed, 5, 5); });
			EXPECT_EQ(number, shape);
		}
		for (const auto& copies : fCalls)
			stamps.Stamp(copies.data(), copies.size());
		EXPECT_EQ(HighColor(), (rgb_color{0, 0, 0, 255}));
	}
	bool valid = false;

private:
	Calls fCalls;
};

// The same copies drawn one by one: the last call first, as each call goes
// under the ones before it.
QImage DrawnOneByOne(const Calls& calls)
{
	return RenderDrawing([&](BView* view) {
		for (auto call = calls.rbegin(); call != calls.rend(); ++call)
			for (const ShapeStamps::SCopy& copy : *call)
				if (copy.shape >= 0)
					DrawShape(view, copy.shape,
					          {copy.color.red, copy.color.green, copy.color.blue, 255}, copy.x,
					          copy.y);
	});
}

std::string Picture(const QImage& image)
{
	std::string rows;
	for (int y = 0; y < image.height(); y++) {
		for (int x = 0; x < image.width(); x++) {
			QRgb pixel = image.pixel(x, y) & 0xffffff;
			rows += pixel == 0xffffff   ? '.'
			        : pixel == 0xff0000 ? 'r'
			        : pixel == 0x0000ff ? 'b'
			                            : 'g';
		}
		rows += '\n';
	}
	return rows;
}

TEST(ShapeStampsTest, CopiesMakeThePictureOfDrawingEachInTurn)
{
	struct Case
	{
		const char* what;
		Calls calls;
	};
	const Case cases[] = {
	    {"clipped at every edge",
	     {{{kSquare, kRed, 0, 0},
	       {kPlus, kBlue, 19, 10},
	       {kPlus, kRed, 10, 19},
	       {kSquare, kBlue, 19, 19},
	       {kPlus, kRed, -1, 5},
	       {kSquare, kBlue, 30, 30},
	       {kPlus, kBlue, 10, -2}}}},
	    {"a later copy over an earlier one",
	     {{{kSquare, kRed, 8, 8}, {kPlus, kBlue, 9, 8}, {kSquare, kGreen, 10, 9}}}},
	    {"a copy equal to a later one with another between",
	     {{{kPlus, kRed, 8, 8},
	       {kSquare, kBlue, 9, 9},
	       {kPlus, kRed, 8, 8},
	       {kSquare, kBlue, 9, 9},
	       {kPlus, kRed, 8, 8}}}},
	    {"no copy where the number is negative",
	     {{{-1, kRed, 3, 3}, {kSquare, kBlue, 12, 12}, {-4, kBlue, 15, 3}}}},
	    {"a later call under an earlier one",
	     {{{kSquare, kRed, 6, 6}}, {{kPlus, kBlue, 6, 6}, {kSquare, kGreen, 12, 12}}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		StampingView view(c.calls);
		QImage stamped = Render(&view);
		ASSERT_TRUE(view.valid);
		EXPECT_EQ(Picture(stamped), Picture(DrawnOneByOne(c.calls)));
	}
}

// Many copies on few pixels, enough to be stamped in bands on several
// threads, with a colour per copy that changes along the copies.
TEST(ShapeStampsTest, ManyCopiesInBandsMakeTheSamePicture)
{
	std::vector<ShapeStamps::SCopy> copies;
	const rgb_color colors[] = {kRed, kBlue, kGreen};
	for (int i = 0; i < 300000; i++)
		copies.push_back({i % 7 == 0 ? kPlus : kSquare, colors[(i / 5) % 3],
		                  int16((i * 7) % 23 - 1), int16((i * 13) % 22 - 1)});
	StampingView view({copies});
	QImage stamped = Render(&view);
	ASSERT_TRUE(view.valid);
	std::vector<ShapeStamps::SCopy> last(copies.end() - 2000, copies.end());
	EXPECT_EQ(Picture(stamped), Picture(DrawnOneByOne({last})));
}

// Onto a page, into a picture or with a thick pen, nothing is stamped: the
// caller draws its shapes itself.
TEST(ShapeStampsTest, OnlyTheViewsOwnImageTakesCopies)
{
	StampingView printed({{{kSquare, kRed, 5, 5}}});
	QImage page = RenderShapeByShape(&printed);
	EXPECT_FALSE(printed.valid);
	EXPECT_EQ(CountPixels(page, 0xffff0000), 0);

	bool recording = true, thick = true;
	RenderDrawing([&](BView* view) {
		BPicture picture;
		view->BeginPicture(&picture);
		recording = ShapeStamps(view).IsValid();
		view->EndPicture();
		view->SetPenSize(2);
		thick = ShapeStamps(view).IsValid();
	});
	EXPECT_FALSE(recording);
	EXPECT_FALSE(thick);
}

} // namespace
