// Toolkit events turned into the view's mouse and key events.
#include "ViewWidget.h"

#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "BView.h"

uint32_t buttons_from_qt(Qt::MouseButtons buttons)
{
	uint32 result = 0;
	if (buttons & Qt::LeftButton)
		result |= B_PRIMARY_MOUSE_BUTTON;
	if (buttons & Qt::RightButton)
		result |= B_SECONDARY_MOUSE_BUTTON;
	if (buttons & Qt::MiddleButton)
		result |= B_TERTIARY_MOUSE_BUTTON;
	return result;
}

uint32_t modifiers_from_qt(Qt::KeyboardModifiers modifiers)
{
	uint32 result = 0;
	if (modifiers & Qt::ShiftModifier)
		result |= B_SHIFT_KEY;
	if (modifiers & Qt::ControlModifier)
		result |= B_CONTROL_KEY;
	if (modifiers & Qt::AltModifier)
		result |= B_COMMAND_KEY;
	if (modifiers & Qt::MetaModifier)
		result |= B_OPTION_KEY;
	return result;
}

ViewWidget::ViewWidget(BView* view, QWidget* parent) : QWidget(parent), fView(view)
{
	setMouseTracking(true);
	setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ViewWidget::paintEvent(QPaintEvent*)
{
	if (fView == nullptr)
		return;
	QPainter painter(this);
	fView->_Paint(&painter);
}

void ViewWidget::_ForwardMouse(QMouseEvent* event, int kind, int32_t clicks)
{
	if (fView == nullptr)
		return;
	EventModifiersScope scope(event->modifiers());
	uint32 transit = 0;
	if (kind == kMouseDown) {
		fInside = true;
	} else if (kind == kMouseMoved) {
		bool inside = rect().contains(event->position().toPoint());
		transit = B_INSIDE_VIEW;
		if (inside != fInside)
			transit = inside ? B_ENTERED_VIEW : B_EXITED_VIEW;
		else if (!inside)
			transit = B_OUTSIDE_VIEW;
		fInside = inside;
	}
	BPoint where(event->position().x(), event->position().y());
	fView->_MouseEvent(kind, where, buttons_from_qt(event->buttons()), clicks, transit);
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
	_ForwardMouse(event, kMouseDown, 1);
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
	_ForwardMouse(event, kMouseDown, 2);
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
	_ForwardMouse(event, kMouseUp, 0);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
	_ForwardMouse(event, kMouseMoved, 0);
}

void ViewWidget::enterEvent(QEnterEvent* event)
{
	if (fView == nullptr || fInside)
		return;
	fInside = true;
	EventModifiersScope scope(event->modifiers());
	BPoint where(event->position().x(), event->position().y());
	fView->_MouseEvent(kMouseMoved, where, fView->fLastButtons, 0, B_ENTERED_VIEW);
}

void ViewWidget::leaveEvent(QEvent*)
{
	if (fView == nullptr || !fInside)
		return;
	fInside = false;
	QPointF local = mapFromGlobal(QCursor::pos());
	fView->_MouseEvent(kMouseMoved, BPoint(local.x(), local.y()), fView->fLastButtons, 0,
	                   B_EXITED_VIEW);
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
	if (fView == nullptr)
		return;
	EventModifiersScope scope(event->modifiers());
	QByteArray bytes = event->text().toUtf8();
	switch (event->key()) {
	case Qt::Key_Left:
		bytes = QByteArray(1, 0x1c);
		break;
	case Qt::Key_Right:
		bytes = QByteArray(1, 0x1d);
		break;
	case Qt::Key_Up:
		bytes = QByteArray(1, 0x1e);
		break;
	case Qt::Key_Down:
		bytes = QByteArray(1, 0x1f);
		break;
	case Qt::Key_Return:
	case Qt::Key_Enter:
		bytes = QByteArray(1, '\n');
		break;
	default:
		break;
	}
	if (bytes.isEmpty()) {
		QWidget::keyPressEvent(event);
		return;
	}
	fView->_KeyEvent(bytes.constData(), bytes.size());
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	if (fView != nullptr && fView->fContent != nullptr)
		fView->fContent->setGeometry(rect());
}
