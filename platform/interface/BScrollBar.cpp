// Scroll bars on QScrollBar; the target moves with the value.
#include "platform/interface/BScrollBar.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

namespace {

// Turns the value of a toolkit scroll bar into the position of a target view. A change of value,
// by the user or by SetValue, reaches ValueChanged through the widget's signal, which moves the
// target to fTargetOrigin less the value along the bar's axis. The thumb depends on range,
// proportion and large step together, so the setters of these end in _ApplyPageStep.
int Pixels(float value)
{
	return int(std::lround(value));
}

} // namespace

float scroll_bar_breadth()
{
	return float(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
                       orientation direction)
    : BView(frame, name,
            direction == B_VERTICAL ? B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT
                                    : B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
            B_WILL_DRAW),
      fBar(new QScrollBar(direction == B_VERTICAL ? Qt::Vertical : Qt::Horizontal)),
      fOrientation(direction)
{
	// A max below min gives an empty range: 0 to -20 becomes 0 to 0.
	fBar->setRange(Pixels(min), Pixels(std::max(min, max)));
	fBar->setSingleStep(1);
	SetContentWidget(fBar);
	_ApplyPageStep();
	SetTarget(target);
	// Connected last, so a value change caused by setRange above does not move the target.
	QObject::connect(fBar, &QScrollBar::valueChanged, [this](int value) { ValueChanged(value); });
}

void BScrollBar::SetValue(float value)
{
	// The widget clamps the value and signals only a real change, so setting the current value
	// again does not move the target.
	fBar->setValue(Pixels(value));
}

float BScrollBar::Value() const
{
	return float(fBar->value());
}

void BScrollBar::SetRange(float min, float max)
{
	// Narrowing the range can clamp the value, and that change moves the target too.
	fBar->setRange(Pixels(min), Pixels(std::max(min, max)));
	_ApplyPageStep();
}

void BScrollBar::GetRange(float* min, float* max) const
{
	*min = float(fBar->minimum());
	*max = float(fBar->maximum());
}

void BScrollBar::SetProportion(float proportion)
{
	fProportion = std::clamp(proportion, 0.0f, 1.0f);
	_ApplyPageStep();
}

void BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fBar->setSingleStep(std::max(1, Pixels(smallStep)));
	fLargeStep = largeStep;
	_ApplyPageStep();
}

void BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	*smallStep = float(fBar->singleStep());
	*largeStep = fLargeStep;
}

// The toolkit sizes the thumb as page ÷ (range + page); a proportion p
// of a range r gives the page p × r ÷ (1 − p).
void BScrollBar::_ApplyPageStep()
{
	float range = float(fBar->maximum() - fBar->minimum());
	float page = fLargeStep;
	// A proportion of 0 falls back to the large step, and 1 would divide by zero. With 0.25 and a
	// range of 300 the page is 100, and 100 ÷ (300 + 100) is 0.25 again.
	if (fProportion > 0 && fProportion < 1 && range > 0)
		page = fProportion * range / (1 - fProportion);
	fBar->setPageStep(std::max(1, Pixels(page)));
}

void BScrollBar::SetTarget(BView* target)
{
	fTarget = target;
	if (target == nullptr)
		return;
	// Adding the value back gives the place at value 0: a target at top 20 with value 30 has its
	// origin at 50, and value 40 then puts it at 10.
	BPoint offset = fOrientation == B_VERTICAL ? BPoint(0, Value()) : BPoint(Value(), 0);
	fTargetOrigin = target->Frame().LeftTop() + offset;
}

void BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == nullptr)
		return;
	BPoint where = fTargetOrigin;
	if (fOrientation == B_VERTICAL)
		where.y -= newValue;
	else
		where.x -= newValue;
	fTarget->MoveTo(where);
}

void BScrollBar::GetPreferredSize(float* width, float* height)
{
	float breadth = scroll_bar_breadth() - 1;
	*width = fOrientation == B_VERTICAL ? breadth : Frame().Width();
	*height = fOrientation == B_VERTICAL ? Frame().Height() : breadth;
}
