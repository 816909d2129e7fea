// Toolkit events turned into the view's mouse and key events.
#include "platform/interface/ViewWidget.h"

#include <cctype>
#include <string>
#include <vector>

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QUrl>
#include <QWheelEvent>

#include "platform/app/AppDefs.h"
#include "platform/app/BLooper.h"
#include "platform/interface/BView.h"
#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"

// Receives Qt's events for one view and hands them on in the view's own terms: the free functions
// translate keys, buttons and modifiers, and the handlers pass the results to fView, leaving it
// out when it is null. The mouse handlers share fInside, which decides whether a move counts as
// entering, inside, leaving or outside. A drag's files are read when it enters, kept in
// fDraggedFiles while it moves, and posted to the view's looper when dropped.
QByteArray key_bytes_from_qt(const QKeyEvent* event)
{
	struct KeyByte
	{
		int key;
		char byte;
	};
	static const KeyByte kKeys[] = {
	    {Qt::Key_Left, B_LEFT_ARROW}, {Qt::Key_Right, B_RIGHT_ARROW},  {Qt::Key_Up, B_UP_ARROW},
	    {Qt::Key_Down, B_DOWN_ARROW}, {Qt::Key_Return, B_ENTER},       {Qt::Key_Enter, B_ENTER},
	    {Qt::Key_PageUp, B_PAGE_UP},  {Qt::Key_PageDown, B_PAGE_DOWN}, {Qt::Key_Home, B_HOME},
	    {Qt::Key_End, B_END},         {Qt::Key_Escape, B_ESCAPE},
	};
	// The table comes first because event->text() is empty for keys such as the arrows.
	for (const KeyByte& entry : kKeys)
		if (event->key() == entry.key)
			return QByteArray(1, entry.byte);
	// With Control held the text may be a control character, so the letter is taken from the key
	// code, in lower case whatever Shift says: Key_C is Key_A + 2, giving 'c'.
	if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
	    event->key() <= Qt::Key_Z)
		return QByteArray(1, char('a' + (event->key() - Qt::Key_A)));
	return event->text().toUtf8();
}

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

QKeySequence shortcut_to_qt(char shortcut, uint32_t modifiers)
{
	if (shortcut == 0)
		return QKeySequence();
	// Qt's letter keys have the codes of capital letters, hence toupper; the cast is needed
	// because a negative char is undefined there. An 's' with B_SHIFT_KEY becomes Ctrl+Shift+S.
	int key = Qt::CTRL | std::toupper(static_cast<unsigned char>(shortcut));
	if (modifiers & B_SHIFT_KEY)
		key |= Qt::SHIFT;
	if (modifiers & B_OPTION_KEY)
		key |= Qt::ALT;
	return QKeySequence(key);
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
	// Without tracking, Qt reports moves only while a button is held, and plain hovering would not
	// reach the view.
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
		// While a button is held Qt keeps sending moves from outside the widget. Going out that
		// way gives B_EXITED_VIEW once, then B_OUTSIDE_VIEW until the pointer is back, which gives
		// B_ENTERED_VIEW.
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
	// fInside is already set when a press or a move got here first; the check keeps the view from
	// being told twice that the pointer entered.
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
	// A leave event carries no position, so the cursor's is asked for and mapped into the widget.
	QPointF local = mapFromGlobal(QCursor::pos());
	fView->_MouseEvent(kMouseMoved, BPoint(local.x(), local.y()), fView->fLastButtons, 0,
	                   B_EXITED_VIEW);
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
	if (fView == nullptr)
		return;
	EventModifiersScope scope(event->modifiers());
	QByteArray bytes = key_bytes_from_qt(event);
	// Keys with no bytes, such as Shift alone, go to QWidget, which ignores the event so that a
	// parent may take it.
	if (bytes.isEmpty()) {
		QWidget::keyPressEvent(event);
		return;
	}
	fView->_KeyEvent(bytes.constData(), bytes.size());
}

// One notch of an ordinary wheel is 120 eighths of a degree, turning it
// towards the user scrolls down.
void ViewWidget::wheelEvent(QWheelEvent* event)
{
	if (fView == nullptr || fView->fContent != nullptr) {
		QWidget::wheelEvent(event);
		return;
	}
	EventModifiersScope scope(event->modifiers());
	QPoint notches = event->angleDelta();
	// Qt's angle is positive for turning away from the user, so the sign flips: -120 gives 1 and
	// 60 gives -0.5.
	fView->_WheelEvent(-notches.x() / 120.0f, -notches.y() / 120.0f);
}

// A view that draws itself shows whether it has the focus.
void ViewWidget::focusInEvent(QFocusEvent* event)
{
	QWidget::focusInEvent(event);
	if (fView != nullptr)
		fView->Invalidate();
}

void ViewWidget::focusOutEvent(QFocusEvent* event)
{
	QWidget::focusOutEvent(event);
	if (fView != nullptr)
		fView->Invalidate();
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	if (fView != nullptr && fView->fContent != nullptr)
		fView->fContent->setGeometry(rect());
}

namespace {

// The local files a drag carries; none when it carries anything else.
std::vector<std::string> DraggedFiles(const QMimeData* data)
{
	std::vector<std::string> paths;
	if (data == nullptr || !data->hasUrls())
		return paths;
	for (const QUrl& url : data->urls()) {
		// One remote URL empties the whole list, so a mixed drag is refused rather than taken in
		// part.
		if (!url.isLocalFile())
			return {};
		paths.push_back(url.toLocalFile().toStdString());
	}
	return paths;
}

} // namespace

void ViewWidget::dragEnterEvent(QDragEnterEvent* event)
{
	fDraggedFiles = DraggedFiles(event->mimeData());
	if (fView != nullptr && !fDraggedFiles.empty())
		event->acceptProposedAction();
}

void ViewWidget::dragMoveEvent(QDragMoveEvent* event)
{
	if (fView != nullptr && !fDraggedFiles.empty())
		event->acceptProposedAction();
}

void ViewWidget::dragLeaveEvent(QDragLeaveEvent*)
{
	fDraggedFiles.clear();
}

// The files go through the window's loop, as a message to the view.
void ViewWidget::dropEvent(QDropEvent* event)
{
	std::vector<std::string> paths = DraggedFiles(event->mimeData());
	// When the drop's data yields no files, the list kept from the drag's entry stands in. That
	// list is cleared before the early return, so no later drag inherits it.
	if (paths.empty())
		paths = fDraggedFiles;
	fDraggedFiles.clear();
	if (fView == nullptr || paths.empty() || fView->Looper() == nullptr)
		return;
	BMessage dropped(B_SIMPLE_DATA);
	for (const std::string& path : paths) {
		// A dragged file's path is absolute.
		size_t slash = path.rfind('/');
		// With the slash at 0 the directory keeps it: "/a" gives "/" and "a", while "/home/a"
		// gives "/home" and "a".
		entry_ref ref(path.substr(0, slash == 0 ? 1 : slash).c_str(),
		              path.substr(slash + 1).c_str());
		dropped.AddRef("refs", &ref);
	}
	QPointF where = event->position();
	dropped.AddPoint("_drop_point_", BPoint(float(where.x()), float(where.y())));
	fView->Looper()->PostMessage(&dropped, fView);
	event->acceptProposedAction();
}
