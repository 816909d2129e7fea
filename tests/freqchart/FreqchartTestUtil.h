// Helpers of freqchart's tests: small sets as the plot shows them, and the plot
// in a window of its own.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "SetBuilder.h"

#include <QTest>

#include "BWindow.h"
#include "DistGrouping.h"
#include "GuiTestUtil.h"
#include "KGAbscissa.h"
#include "KGOrdinate.h"
#include "QVRuvaZoze.h"

// One float field; record i is named "R<i>".
inline QVData* MakeNamedSet(const std::vector<Row>& rows, const char* name = "Trial")
{
	QVData* data = MakeSet(1, rows, name);
	for (long i = 0; i < data->NumRecords(); i++)
		data->DataRecord(i)->SetRecordName(('R' + std::to_string(i)).c_str());
	return data;
}

inline int Pixel(float coordinate)
{
	return int(std::floor(coordinate + 0.5f));
}

// The plot, remembering every pen move inside the axes.
class RecordingPlot : public QVRuvaZoze
{
public:
	using QVRuvaZoze::QVRuvaZoze;
	bool PlotTo(float x, float y) override
	{
		bool inside = QVRuvaZoze::PlotTo(x, y);
		if (inside)
			moves.push_back({x, y, HighColor()});
		return inside;
	}
	struct SMove
	{
		float x, y;
		rgb_color color;
	};
	std::vector<SMove> moves;
};

// The plot filling a window of 500 x 400, over sets the test fills.
class PlotWindow
{
public:
	PlotWindow()
	{
		window = new BWindow(BRect(100, 100, 599, 499), "plot", B_TITLED_WINDOW, 0);
		plot = new RecordingPlot(window->Bounds(), "QVRuvaZoze", B_FOLLOW_ALL,
		                      B_WILL_DRAW | B_FRAME_EVENTS, &sets);
		window->AddChild(plot);
	}
	~PlotWindow() { CloseWindow(window); }

	// Recalculates and groups every set from `start` with `width`, and
	// scales the axes to the given spans.
	void Group(float start, float width, float xMin, float xMax, float yMax)
	{
		for (long i = 0; i < sets.NumSets(); i++) {
			sets.DataSet(i)->CalcDistribution();
			sets.DataSet(i)->CreateGroups(start, width);
		}
		Scale(xMin, xMax, 0, yMax);
	}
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

	QVDistSets sets;
	BWindow* window;
	RecordingPlot* plot;
};
