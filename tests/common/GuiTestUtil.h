// Helpers of the gui tests: render a view to an image and count its pixels.
#pragma once

#include <cmath>
#include <functional>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/interface/BPrintJob.h"
#include "platform/interface/BView.h"

// A view whose Draw runs the given drawing.
class DrawingView : public BView
{
public:
	explicit DrawingView(std::function<void(BView*)> drawing, BRect frame = BRect(0, 0, 19, 19))
	    : BView(frame, "drawing", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
	      fDrawing(std::move(drawing))
	{
	}
	void Draw(BRect) override { fDrawing(this); }

private:
	std::function<void(BView*)> fDrawing;
};

inline QImage Render(BView* view)
{
	return view->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The view and its children drawn as a printed page gets them, shape by
// shape through a painter (the view's own image is not used), on white.
inline QImage RenderShapeByShape(BView* view)
{
	QImage image(view->Widget()->size(), QImage::Format_RGB32);
	image.fill(Qt::white);
	QPainter painter(&image);
	BPrintJob::DrawView(&painter, view, view->Bounds(), BPoint(0, 0));
	painter.end();
	return image;
}

// The image of the drawing on a white view of 20 x 20 pixels.
inline QImage RenderDrawing(std::function<void(BView*)> drawing, BRect frame = BRect(0, 0, 19, 19))
{
	DrawingView view(std::move(drawing), frame);
	return Render(&view);
}

// The pixel a drawing coordinate lands on: integer coordinates are pixel
// centres, so a half rounds up.
inline int Pixel(float coordinate)
{
	return int(std::floor(coordinate + 0.5f));
}

inline int CountPixels(const QImage& image, QRgb color)
{
	int count = 0;
	for (int y = 0; y < image.height(); y++)
		for (int x = 0; x < image.width(); x++)
			count += image.pixel(x, y) == color;
	return count;
}

// True when exactly the pixels for which `inside(x, y)` holds have `color`.
inline bool PixelsAre(const QImage& image, QRgb color, const std::function<bool(int, int)>& inside)
{
	for (int y = 0; y < image.height(); y++)
		for (int x = 0; x < image.width(); x++)
			if ((image.pixel(x, y) == color) != inside(x, y))
				return false;
	return true;
}

inline void ProcessEvents()
{
	for (int i = 0; i < 5; i++)
		QCoreApplication::processEvents();
}

// Quits a window as its owner would, and lets it go.
template <typename Window> void CloseWindow(Window* window)
{
	window->Lock();
	window->Quit();
	ProcessEvents();
}

constexpr QRgb kBlackPixel = 0xff000000;
constexpr QRgb kWhitePixel = 0xffffffff;
