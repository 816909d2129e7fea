// The rubber band of BView::BeginRectTracking: a QRubberBand over the view's
// widget that follows the pointer until tracking ends.
#include "platform/interface/BView.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace {

// The tracker is found again by its name (no meta-object of its own).
const char kTrackerName[] = "rect tracker";

class RectTracker : public QObject
{
public:
	RectTracker(QWidget* widget, BRect start, uint32 style)
	    : QObject(widget), fBand(new QRubberBand(QRubberBand::Rectangle, widget)), fStart(start),
	      fStyle(style)
	{
		setObjectName(QLatin1String(kTrackerName));
		widget->installEventFilter(this);
		_Place(start);
		fBand->show();
	}
	~RectTracker() override { delete fBand; }

protected:
	bool eventFilter(QObject*, QEvent* event) override
	{
		if (event->type() != QEvent::MouseMove)
			return false;
		QPointF at = static_cast<QMouseEvent*>(event)->position();
		BPoint p(float(at.x()), float(at.y()));
		if (fStyle == B_TRACK_RECT_CORNER) {
			_Place(BRect(std::min(fStart.left, p.x), std::min(fStart.top, p.y),
			             std::max(fStart.left, p.x), std::max(fStart.top, p.y)));
		} else {
			_Place(BRect(fStart).OffsetTo(p.x, p.y));
		}
		return false;
	}

private:
	// Inclusive corners to the band's pixels.
	void _Place(BRect r)
	{
		int left = int(std::lround(r.left)), top = int(std::lround(r.top));
		fBand->setGeometry(left, top, int(std::lround(r.right)) - left + 1,
		                   int(std::lround(r.bottom)) - top + 1);
	}

	QRubberBand* fBand;
	BRect fStart;
	uint32 fStyle;
};

} // namespace

void BView::BeginRectTracking(BRect startRect, uint32 style)
{
	EndRectTracking();
	new RectTracker(Widget(), startRect, style);
}

void BView::EndRectTracking()
{
	delete Widget()->findChild<QObject*>(QLatin1String(kTrackerName), Qt::FindDirectChildrenOnly);
}
