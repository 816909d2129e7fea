// The programs' resource images, drawn with the interface kit's views.
#include "tools/mkimages/ImageDrawings.h"

#include <functional>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include "graph/EPlotMark.h"
#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "platform/interface/BView.h"

namespace {

typedef std::function<void(BView*)> drawing;

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kDarkGrey = {64, 64, 64, 255};
constexpr rgb_color kLightGrey = {160, 160, 160, 255};
constexpr rgb_color kFoldGrey = {208, 208, 208, 255};
constexpr rgb_color kPointBlue = {0, 64, 208, 255};
constexpr rgb_color kLineRed = {208, 0, 0, 255};

// A plot mark's image is 11 x 11 pixels with the mark centred on (5, 5).
constexpr float kMarkCentre = 5;
// The panel button's pictures fill 13 x 13 pixels.
constexpr BRect kDisclosureBounds(0, 0, 12, 12);

// What `draw` does on a view of the given bounds, recorded.
std::unique_ptr<BPicture> Record(BRect bounds, const drawing& draw)
{
	BView view(bounds, "image", B_FOLLOW_NONE, 0);
	auto picture = std::make_unique<BPicture>();
	view.BeginPicture(picture.get());
	draw(&view);
	view.EndPicture();
	return picture;
}

// The same drawing as a bitmap of those bounds; what it leaves untouched stays
// transparent.
std::unique_ptr<BArchivable> Paint(BRect bounds, const drawing& draw)
{
	std::unique_ptr<BPicture> picture = Record(bounds, draw);
	QImage image(int(bounds.Width()) + 1, int(bounds.Height()) + 1, QImage::Format_ARGB32);
	image.fill(Qt::transparent);
	QPainter painter(&image);
	painter.drawPicture(0, 0, picture->Recording());
	painter.end();
	return std::make_unique<BBitmap>(image, B_RGBA32);
}

// The mark in black, as the standard graph plots it about a point.
void DrawMark(BView* view, EPlotMark mark)
{
	const float c = kMarkCentre;
	auto box = [c](float r) { return BRect(c - r, c - r, c + r, c + r); };
	view->SetHighColor(kBlack);
	switch (mark) {
	case eMarkNone:
		break;
	case eMarkPlus:
		view->StrokeLine(BPoint(c, c - 2), BPoint(c, c + 2));
		view->StrokeLine(BPoint(c - 2, c), BPoint(c + 2, c));
		break;
	case eMarkSmallCircle:
		view->StrokeEllipse(box(2));
		break;
	case eMarkDiamond:
		view->StrokeLine(BPoint(c - 2, c), BPoint(c, c - 2));
		view->StrokeLine(BPoint(c + 2, c));
		view->StrokeLine(BPoint(c, c + 2));
		view->StrokeLine(BPoint(c - 2, c));
		break;
	case eMarkLargeCircle:
		view->StrokeEllipse(box(4));
		break;
	case eMarkFilledDot:
		view->FillRect(box(2));
		break;
	case eMarkFilledSmallCircle:
		view->FillEllipse(box(2));
		break;
	case eMarkFilledLargeCircle:
		view->FillEllipse(box(4));
		break;
	case eMarkDot:
	default:
		view->StrokeRect(box(2));
		break;
	}
}

constexpr BRect kMarkBounds(0, 0, 10, 10);

template <EPlotMark mark> std::unique_ptr<BArchivable> MarkBitmap()
{
	return Paint(kMarkBounds, [](BView* view) { DrawMark(view, mark); });
}

// The graph has no filled diamond; its image is the diamond's outline filled,
// a row at a time.
std::unique_ptr<BArchivable> FilledDiamondBitmap()
{
	return Paint(kMarkBounds, [](BView* view) {
		const float c = kMarkCentre;
		view->SetHighColor(kBlack);
		for (float dy = -2; dy <= 2; dy++) {
			float half = 2 - (dy < 0 ? -dy : dy);
			view->StrokeLine(BPoint(c - half, c + dy), BPoint(c + half, c + dy));
		}
	});
}

// The disclosure triangle: pointing down when the control is opened, right
// when it is closed.
enum disclosure_state
{
	kOpened,
	kClosed,
};

void DrawDisclosure(BView* view, disclosure_state state, rgb_color color)
{
	view->SetHighColor(color);
	if (state == kOpened)
		view->FillTriangle(BPoint(2, 4), BPoint(10, 4), BPoint(6, 8));
	else
		view->FillTriangle(BPoint(4, 2), BPoint(8, 6), BPoint(4, 10));
}

template <disclosure_state state, bool enabled> std::unique_ptr<BArchivable> DisclosurePicture()
{
	return Record(kDisclosureBounds, [](BView* view) {
		DrawDisclosure(view, state, enabled ? kDarkGrey : kLightGrey);
	});
}

// A page with its top right corner folded over, in `bounds`; the fold is
// `fold` pixels wide.
void DrawPage(BView* view, BRect bounds, float fold)
{
	float foldLeft = bounds.right - fold;
	view->SetHighColor(kWhite);
	view->FillRect(BRect(bounds.left, bounds.top, foldLeft, bounds.bottom));
	view->FillRect(BRect(foldLeft, bounds.top + fold, bounds.right, bounds.bottom));
	view->FillTriangle(BPoint(foldLeft, bounds.top), BPoint(bounds.right, bounds.top + fold),
	                   BPoint(foldLeft, bounds.top + fold));
	view->SetHighColor(kFoldGrey);
	view->FillTriangle(BPoint(foldLeft, bounds.top), BPoint(bounds.right, bounds.top + fold),
	                   BPoint(foldLeft, bounds.top + fold));
	view->SetHighColor(kBlack);
	view->StrokeLine(bounds.LeftTop(), BPoint(foldLeft, bounds.top));
	view->StrokeLine(BPoint(bounds.right, bounds.top + fold));
	view->StrokeLine(bounds.RightBottom());
	view->StrokeLine(bounds.LeftBottom());
	view->StrokeLine(bounds.LeftTop());
	view->StrokeLine(BPoint(foldLeft, bounds.top), BPoint(foldLeft, bounds.top + fold));
	view->StrokeLine(BPoint(bounds.right, bounds.top + fold));
}

// The regression document: a page showing points about a fitted line.
std::unique_ptr<BArchivable> LargeDocumentIcon()
{
	return Paint(BRect(0, 0, 31, 31), [](BView* view) {
		DrawPage(view, BRect(5, 1, 26, 30), 6);
		view->SetHighColor(kDarkGrey);
		view->StrokeLine(BPoint(9, 10), BPoint(9, 26));
		view->StrokeLine(BPoint(23, 26));
		view->SetHighColor(kPointBlue);
		for (BPoint point : {BPoint(11, 22), BPoint(13, 21), BPoint(15, 17), BPoint(17, 18),
		                     BPoint(19, 14), BPoint(21, 13)})
			view->FillRect(BRect(point.x, point.y, point.x + 1, point.y + 1));
		view->SetHighColor(kLineRed);
		view->StrokeLine(BPoint(10, 24), BPoint(23, 11));
	});
}

std::unique_ptr<BArchivable> SmallDocumentIcon()
{
	return Paint(BRect(0, 0, 15, 15), [](BView* view) {
		DrawPage(view, BRect(2, 0, 13, 15), 3);
		view->SetHighColor(kPointBlue);
		for (BPoint point : {BPoint(5, 11), BPoint(7, 8), BPoint(9, 9), BPoint(11, 6)})
			view->FillRect(BRect(point, point));
		view->SetHighColor(kLineRed);
		view->StrokeLine(BPoint(4, 13), BPoint(11, 6));
	});
}

} // namespace

const std::vector<image_drawing>& AllImageDrawings()
{
	static const std::vector<image_drawing> drawings = {
	    {'Popn', "SmCtrlOpened.BMP", &DisclosurePicture<kOpened, true>},
	    {'Pclo', "SmCtrlClosed.BMP", &DisclosurePicture<kClosed, true>},
	    {'Pcds', "SmCtrlDis.BMP", &DisclosurePicture<kClosed, false>},
	    {'DRiL', "DRDocLg", &LargeDocumentIcon},
	    {'DRiS', "DRDocSm", &SmallDocumentIcon},
	    {'mFSD', "Filled_Small_Dia", &FilledDiamondBitmap},
#define QV_PLOT_MARK(name, number, code, picture) {code, picture, &MarkBitmap<eMark##name>},
#include "graph/PlotMarks.def"
#undef QV_PLOT_MARK
	};
	return drawings;
}
