// A plotter's graph filling a window of 500 x 400 over sets the test fills:
// scaled by hand, rendered, and dragged across with the mouse.
#pragma once

#include <QTest>

#include "graph/KGAbscissa.h"
#include "graph/KGOrdinate.h"
#include "platform/interface/BWindow.h"
#include "tests/common/GuiTestUtil.h"

// `Plot` is built as (frame, name, resizing mode, flags, &sets).
template <typename Plot, typename Sets> class GraphWindow
{
public:
	explicit GraphWindow(const char* name)
	{
		window = new BWindow(BRect(100, 100, 599, 499), "plot", B_TITLED_WINDOW, 0);
		plot = new Plot(window->Bounds(), name, B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS, &sets);
		window->AddChild(plot);
	}
	~GraphWindow() { CloseWindow(window); }
	GraphWindow(const GraphWindow&) = delete;
	GraphWindow& operator=(const GraphWindow&) = delete;

	// Spans with ten intervals each.
	void Scale(float xMin, float xMax, float yMin, float yMax)
	{
		plot->XAxis()->SetSpan(xMin, xMax);
		plot->XAxis()->SetInterval((xMax - xMin) / 10);
		plot->YAxis()->SetSpan(yMin, yMax);
		plot->YAxis()->SetInterval((yMax - yMin) / 10);
		plot->SetFrame();
	}
	QImage Image()
	{
		plot->SetFrame();
		plot->Invalidate();
		return Render(plot);
	}
	// The pixel of a value pair.
	BPoint At(float x, float y)
	{
		float px, py;
		plot->PosnX(x, px);
		plot->PosnY(y, py);
		return BPoint(px, py);
	}
	void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys)
	{
		QWidget* widget = plot->Widget();
		QTest::mousePress(widget, Qt::LeftButton, keys, from);
		ProcessEvents();
		QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)),
		                 Qt::NoButton, Qt::LeftButton, keys);
		QCoreApplication::sendEvent(widget, &move);
		ProcessEvents();
		QTest::mouseRelease(widget, Qt::LeftButton, keys, to);
		ProcessEvents();
	}

	Sets sets;
	BWindow* window;
	Plot* plot;
};
