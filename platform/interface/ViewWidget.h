// The QWidget behind every BView: hands paint, mouse, key and resize events
// to its view. Private to the interface kit.
#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QKeySequence>
#include <QWidget>

class BView;

class ViewWidget : public QWidget
{
public:
	ViewWidget(BView* view, QWidget* parent);

	BView* View() const { return fView; }
	void Detach() { fView = nullptr; }

	// Mouse event kinds handed to the view.
	enum
	{
		kMouseDown,
		kMouseUp,
		kMouseMoved
	};

protected:
	void paintEvent(QPaintEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseDoubleClickEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void enterEvent(QEnterEvent* event) override;
	void leaveEvent(QEvent* event) override;
	void keyPressEvent(QKeyEvent* event) override;
	void wheelEvent(QWheelEvent* event) override;
	void focusInEvent(QFocusEvent* event) override;
	void focusOutEvent(QFocusEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;
	void dragEnterEvent(QDragEnterEvent* event) override;
	void dragMoveEvent(QDragMoveEvent* event) override;
	void dragLeaveEvent(QDragLeaveEvent* event) override;
	void dropEvent(QDropEvent* event) override;

private:
	// Hands a press, double click, release or move to the view.
	void _ForwardMouse(QMouseEvent* event, int kind, int32_t clicks);

	BView* fView;
	bool fInside = false;
	// The files of the drag over the widget, read as it entered: a source
	// may no longer hand them over at the drop itself.
	std::vector<std::string> fDraggedFiles;
};

// While one lives, modifiers() answers with the keys of the toolkit event
// being handled rather than asking the toolkit.
class EventModifiersScope
{
public:
	explicit EventModifiersScope(Qt::KeyboardModifiers modifiers);
	~EventModifiersScope();
	EventModifiersScope(const EventModifiersScope&) = delete;
	EventModifiersScope& operator=(const EventModifiersScope&) = delete;
};

// The bytes KeyDown receives for a toolkit key event: the key's text, or one
// of the kit's key bytes (B_ENTER, B_UP_ARROW, …); with Control held, the
// letter itself, so that shortcuts read as "w" and the modifier. Empty for a
// key the views do not take (Tab, Shift alone).
QByteArray key_bytes_from_qt(const QKeyEvent* event);
// A shortcut taken with the command key, which is Ctrl here; none for 0.
QKeySequence shortcut_to_qt(char shortcut, uint32_t modifiers);

// Buttons and modifier keys of a toolkit event, in the framework's bits.
uint32_t buttons_from_qt(Qt::MouseButtons buttons);
uint32_t modifiers_from_qt(Qt::KeyboardModifiers modifiers);
