// The QWidget behind every BView: hands paint, mouse, key and resize events
// to its view. Private to the interface kit.
#pragma once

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
	void resizeEvent(QResizeEvent* event) override;

private:
	// Hands a press, double click, release or move to the view.
	void _ForwardMouse(QMouseEvent* event, int kind, int32_t clicks);

	BView* fView;
	bool fInside = false;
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

// Buttons and modifier keys of a toolkit event, in the framework's bits.
uint32_t buttons_from_qt(Qt::MouseButtons buttons);
uint32_t modifiers_from_qt(Qt::KeyboardModifiers modifiers);
