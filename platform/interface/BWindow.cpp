// Windows on a top-level QWidget; each is a looper dispatched on the GUI thread.
#include "platform/interface/BWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShortcut>
#include <QWidget>

#include "platform/app/LooperLock.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BControl.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BView.h"
#include "platform/interface/InterfaceKit.h"
#include "platform/interface/ViewWidget.h"

// Puts each window on a top-level Qt widget and carries events and geometry between the two. The
// widget forwards Qt's close, size, move, key and activation events to the window; those that
// become messages reach DispatchMessage, which calls the hooks of the target view or of the
// window. Geometry runs both ways: program calls update fFrame and the widget, and the widget's
// own events write fFrame back, with fApplyingGeometry set while the program's change is under
// way. Extents are inclusive, so every conversion to pixels adds one and the way back takes it
// off.
class WindowWidget : public QWidget
{
public:
	explicit WindowWidget(BWindow* window) : QWidget(nullptr), fWindow(window) {}
	// Events can still arrive between the window's destructor and the widget's deferred deletion;
	// the handlers test fWindow and leave the window alone once it is null.
	void Detach() { fWindow = nullptr; }

protected:
	void closeEvent(QCloseEvent* event) override
	{
		// An ignored close event keeps Qt from hiding the widget, so QuitRequested decides whether
		// the window goes.
		event->ignore();
		if (fWindow != nullptr)
			fWindow->_CloseRequested();
	}
	void resizeEvent(QResizeEvent* event) override
	{
		QWidget::resizeEvent(event);
		if (fWindow != nullptr)
			fWindow->_WidgetResized(event->size().width(), event->size().height());
	}
	void moveEvent(QMoveEvent* event) override
	{
		// geometry() leaves out the window manager's border, which matches fFrame as the content
		// area.
		QWidget::moveEvent(event);
		if (fWindow != nullptr)
			fWindow->_WidgetMoved(geometry().x(), geometry().y());
	}
	// Keys that reach the window itself, when no view has the focus, go to its
	// top view.
	void keyPressEvent(QKeyEvent* event) override
	{
		QByteArray bytes = key_bytes_from_qt(event);
		if (fWindow == nullptr || bytes.isEmpty()) {
			QWidget::keyPressEvent(event);
			return;
		}
		// Until this scope ends, modifiers() answers with the keys of this event instead of asking
		// the toolkit.
		EventModifiersScope scope(event->modifiers());
		fWindow->TopView()->_KeyEvent(bytes.constData(), bytes.size());
	}
	void changeEvent(QEvent* event) override
	{
		QWidget::changeEvent(event);
		if (fWindow == nullptr || event->type() != QEvent::ActivationChange)
			return;
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddBool("active", isActiveWindow());
		// Without a running loop the change is dropped, not dispatched directly as a resize is.
		if (fWindow->IsRunning())
			fWindow->PostMessage(&message);
	}

private:
	BWindow* fWindow;
};

namespace {

// Turns an inclusive extent into a pixel count of at least 1: 50 gives 51, 0 gives 1, and -5 gives
// 1 as well.
int Pixels(float extent)
{
	return std::max(1, static_cast<int>(std::lround(extent)) + 1);
}

// A cast would not do, since the values differ: B_FLOATING_WINDOW is 21 but its look is 7. Titled
// and untyped windows take the default.
window_look LookOfType(window_type type)
{
	switch (type) {
	case B_MODAL_WINDOW:
		return B_MODAL_WINDOW_LOOK;
	case B_DOCUMENT_WINDOW:
		return B_DOCUMENT_WINDOW_LOOK;
	case B_BORDERED_WINDOW:
		return B_BORDERED_WINDOW_LOOK;
	case B_FLOATING_WINDOW:
		return B_FLOATING_WINDOW_LOOK;
	default:
		return B_TITLED_WINDOW_LOOK;
	}
}

window_feel FeelOfType(window_type type)
{
	switch (type) {
	case B_MODAL_WINDOW:
		return B_MODAL_APP_WINDOW_FEEL;
	case B_FLOATING_WINDOW:
		return B_FLOATING_APP_WINDOW_FEEL;
	default:
		return B_NORMAL_WINDOW_FEEL;
	}
}

} // namespace

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                 uint32)
    : BLooper(title)
{
	_Init(frame, title, look, feel, flags);
}

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32)
    : BLooper(title)
{
	_Init(frame, title, LookOfType(type), FeelOfType(type), flags);
}

void BWindow::_Init(BRect frame, const char* title, window_look look, window_feel feel,
                    uint32 flags)
{
	// Comes before the widget is made, so that an application object created since the last call
	// has its style and font.
	interface_kit_init();
	fTitle = title != nullptr ? title : "";
	fLook = look;
	fFeel = feel;
	fFlags = flags;
	fFrame = frame;
	fWidget = new WindowWidget(this);
	fWidget->setWindowTitle(QString::fromUtf8(fTitle.c_str()));
	_ApplyFlags();
	// Move events raised inside setGeometry must not replace the exact frame with rounded pixels.
	// A resize event this early finds fTopView null and is ignored.
	fApplyingGeometry = true;
	fWidget->setGeometry(static_cast<int>(std::lround(frame.left)),
	                     static_cast<int>(std::lround(frame.top)), Pixels(frame.Width()),
	                     Pixels(frame.Height()));
	fApplyingGeometry = false;
	_ApplySizeLimits();
	fTopView = new BView(Bounds(), "top view", B_FOLLOW_ALL, 0);
	fTopView->SetViewColor(216, 216, 216);
	fTopView->Widget()->setParent(fWidget);
	fTopView->_SetWindow(this);
}

BWindow::~BWindow()
{
	// Detaching comes first, so that hiding and tearing down send nothing to a half-destroyed
	// window.
	fWidget->Detach();
	fWidget->hide();
	delete fTopView;
	// Deferred because the window may be deleted from inside this widget's own closeEvent, by way
	// of _CloseRequested and Quit.
	fWidget->deleteLater();
}

void BWindow::_ApplyFlags()
{
	// CustomizeWindowHint turns off Qt's default title bar hints, so a button is asked for only
	// where its hint is added below.
	Qt::WindowFlags qtFlags = Qt::Window | Qt::CustomizeWindowHint;
	if (fLook != B_NO_BORDER_WINDOW_LOOK && fLook != B_BORDERED_WINDOW_LOOK)
		qtFlags |= Qt::WindowTitleHint;
	else
		qtFlags |= Qt::FramelessWindowHint;
	if (!(fFlags & B_NOT_CLOSABLE))
		qtFlags |= Qt::WindowCloseButtonHint;
	if (!(fFlags & B_NOT_MINIMIZABLE))
		qtFlags |= Qt::WindowMinimizeButtonHint;
	if (!(fFlags & B_NOT_ZOOMABLE) && !(fFlags & B_NOT_RESIZABLE))
		qtFlags |= Qt::WindowMaximizeButtonHint;
	if (fLook == B_FLOATING_WINDOW_LOOK)
		qtFlags |= Qt::Tool;
	// Qt hides a visible widget when its flags change; the only call is in _Init, before the
	// window is shown.
	fWidget->setWindowFlags(qtFlags);
	// All three modal feels block the whole application; the subset feel is not narrowed to some
	// windows.
	if (fFeel == B_MODAL_APP_WINDOW_FEEL || fFeel == B_MODAL_ALL_WINDOW_FEEL ||
	    fFeel == B_MODAL_SUBSET_WINDOW_FEEL)
		fWidget->setWindowModality(Qt::ApplicationModal);
}

void BWindow::_ApplySizeLimits()
{
	// A fixed axis is pinned by equal minimum and maximum taken from fFrame, so fFrame must hold
	// the new size before this runs.
	int width = Pixels(fFrame.Width()), height = Pixels(fFrame.Height());
	if (fFlags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) {
		fWidget->setMinimumWidth(width);
		fWidget->setMaximumWidth(width);
	} else {
		fWidget->setMinimumWidth(std::max(1, Pixels(fMinWidth)));
		fWidget->setMaximumWidth(std::min(QWIDGETSIZE_MAX, Pixels(fMaxWidth)));
	}
	if (fFlags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) {
		fWidget->setMinimumHeight(height);
		fWidget->setMaximumHeight(height);
	} else {
		fWidget->setMinimumHeight(std::max(1, Pixels(fMinHeight)));
		fWidget->setMaximumHeight(std::min(QWIDGETSIZE_MAX, Pixels(fMaxHeight)));
	}
}

QWidget* BWindow::Widget() const
{
	return fWidget;
}

void BWindow::Quit()
{
	// Set first: from here on close requests are ignored and _DeliverEvent no longer queues.
	fQuitting = true;
	fWidget->hide();
	// Nothing may touch the window after this, since quitting deletes it.
	BLooper::Quit();
}

bool BWindow::QuitRequested()
{
	return true;
}

void BWindow::_CloseRequested()
{
	if (fQuitting)
		return;
	// With no loop to take a message, the question is asked here under the lock. Unlock follows
	// only a refusal, because Quit has deleted the window otherwise.
	if (!IsRunning()) {
		Lock();
		if (QuitRequested())
			Quit();
		else
			Unlock();
		return;
	}
	PostMessage(B_QUIT_REQUESTED);
}

void BWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	// Null for a null target or a handler that is not a view; mouse and key events then reach no
	// view hook.
	BView* view = dynamic_cast<BView*>(target);
	BPoint where;
	message->FindPoint("be:view_where", &where);
	switch (message->what) {
	case B_MOUSE_DOWN:
		if (view != nullptr)
			view->MouseDown(where);
		break;
	case B_MOUSE_UP:
		if (view != nullptr)
			view->MouseUp(where);
		break;
	case B_MOUSE_MOVED:
		if (view != nullptr)
			view->MouseMoved(where, uint32(message->FindInt32("be:transit", 0)), nullptr);
		break;
	case B_KEY_DOWN:
		// The window's own keys come first, and one that it takes never reaches the view's
		// KeyDown.
		if (_HandleWindowKey(message, view))
			break;
		if (view != nullptr) {
			const char* bytes = message->FindString("bytes");
			if (bytes != nullptr)
				view->KeyDown(bytes, int32(std::strlen(bytes)));
		}
		break;
	case B_WINDOW_RESIZED: {
		float width = 0, height = 0;
		message->FindFloat("width", &width);
		message->FindFloat("height", &height);
		FrameResized(width, height);
		break;
	}
	case B_WINDOW_MOVED:
		FrameMoved(where);
		break;
	case B_WINDOW_ACTIVATED:
		WindowActivated(message->FindBool("active", 0));
		break;
	default:
		BLooper::DispatchMessage(message, target);
		break;
	}
}

void BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

bool BWindow::_HandleWindowKey(const BMessage* message, BView* view)
{
	const char* bytes = message->FindString("bytes");
	// Only one-byte keys can match below; a multi-byte UTF-8 character goes straight on to the
	// view.
	if (bytes == nullptr || bytes[0] == '\0' || bytes[1] != '\0')
		return false;
	// Read from the message, because the keys may have changed while it was queued.
	uint32 held = uint32(message->FindInt32("modifiers", 0));
	if ((held & B_CONTROL_KEY) && (bytes[0] == 'w' || bytes[0] == 'W')) {
		_CloseRequested();
		return true;
	}
	if (bytes[0] == B_ESCAPE && (fFlags & B_CLOSE_ON_ESCAPE)) {
		_CloseRequested();
		return true;
	}
	// A button or a choice with the focus takes Return itself; a text field
	// hands it on.
	bool takesReturn =
	    dynamic_cast<BControl*>(view) != nullptr && dynamic_cast<BTextControl*>(view) == nullptr;
	// A null view gives takesReturn false, so Return still presses the default button when no view
	// is the target.
	if (bytes[0] == B_ENTER && fDefaultButton != nullptr && !takesReturn) {
		fDefaultButton->Click();
		return true;
	}
	return false;
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	// The lambda below keeps the raw pointer; it stays valid because fShortcuts owns the message
	// and drops no entry while the window lives.
	fShortcuts.emplace_back(message);
	auto* shortcut = new QShortcut(shortcut_to_qt(char(key), modifiers), fWidget);
	QObject::connect(shortcut, &QShortcut::activated, [this, message] { PostMessage(message); });
}

void BWindow::SetDefaultButton(BButton* button)
{
	if (fDefaultButton == button)
		return;
	BButton* previous = fDefaultButton;
	// Stored before either MakeDefault call, so a button that calls back here with the new default
	// returns at the test above instead of recursing.
	fDefaultButton = button;
	if (previous != nullptr)
		previous->MakeDefault(false);
	if (button != nullptr)
		button->MakeDefault(true);
}

// Takes over `message`: the queue gets it when the loop runs, otherwise it is deleted here after a
// direct dispatch under the lock.
void BWindow::_DeliverEvent(BMessage* message, BView* view)
{
	if (IsRunning() && !fQuitting) {
		PostOwnedMessage(message, view);
		return;
	}
	{
		LooperLock lock(this);
		DispatchMessage(message, view);
	}
	delete message;
}

void BWindow::FrameResized(float, float)
{
}

void BWindow::FrameMoved(BPoint)
{
}

void BWindow::MenusBeginning()
{
}

void BWindow::WindowActivated(bool)
{
}

void BWindow::Show()
{
	// Hide leaves the loop running, so a later Show must not start it again.
	if (!fShownOnce) {
		fShownOnce = true;
		Run();
	}
	fWidget->show();
}

void BWindow::Hide()
{
	fWidget->hide();
}

bool BWindow::IsHidden() const
{
	// Also true before the first Show.
	return !fWidget->isVisible();
}

void BWindow::Activate(bool active)
{
	// Passing false does nothing; the window is neither lowered nor deactivated.
	if (active) {
		fWidget->raise();
		fWidget->activateWindow();
	}
}

bool BWindow::IsActive() const
{
	return fWidget->isActiveWindow();
}

void BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}

int32 BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const
{
	// Starts at the children, so the top view itself is never returned.
	for (int32 i = 0; i < fTopView->CountChildren(); i++)
		if (BView* found = fTopView->ChildAt(i)->FindView(name))
			return found;
	return nullptr;
}

namespace {

// Depth first, a view before its children; null when nothing in the subtree has the focus.
BView* FocusedIn(BView* view)
{
	if (view->IsFocus())
		return view;
	for (int32 i = 0; i < view->CountChildren(); i++)
		if (BView* found = FocusedIn(view->ChildAt(i)))
			return found;
	return nullptr;
}

} // namespace

BView* BWindow::CurrentFocus() const
{
	for (int32 i = 0; i < fTopView->CountChildren(); i++)
		if (BView* found = FocusedIn(fTopView->ChildAt(i)))
			return found;
	return nullptr;
}

void BWindow::SetTitle(const char* title)
{
	fTitle = title != nullptr ? title : "";
	fWidget->setWindowTitle(QString::fromUtf8(fTitle.c_str()));
}

void BWindow::MoveTo(BPoint where)
{
	// The frame keeps the fraction that the widget loses: 10.4 stays in fFrame while the widget
	// goes to 10.
	fFrame.OffsetTo(where.x, where.y);
	fApplyingGeometry = true;
	fWidget->setGeometry(static_cast<int>(std::lround(where.x)),
	                     static_cast<int>(std::lround(where.y)), fWidget->width(),
	                     fWidget->height());
	fApplyingGeometry = false;
}

void BWindow::ResizeTo(float width, float height)
{
	// std::clamp needs each minimum to be no larger than its maximum, which SetSizeLimits leaves
	// to its caller.
	width = std::clamp(width, fMinWidth, fMaxWidth);
	height = std::clamp(height, fMinHeight, fMaxHeight);
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	// Follows the fFrame update, or a fixed axis would hold the widget at its old size.
	_ApplySizeLimits();
	fApplyingGeometry = true;
	fWidget->resize(Pixels(width), Pixels(height));
	fApplyingGeometry = false;
	// Qt holds back the resize event of a hidden widget, so the change is reported here; if the
	// event did arrive, the size test in _WidgetResized stops a second report.
	_WidgetResized(Pixels(width), Pixels(height));
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	fMinWidth = minWidth;
	fMaxWidth = maxWidth;
	fMinHeight = minHeight;
	fMaxHeight = maxHeight;
	_ApplySizeLimits();
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
                            float* maxHeight) const
{
	*minWidth = fMinWidth;
	*maxWidth = fMaxWidth;
	*minHeight = fMinHeight;
	*maxHeight = fMaxHeight;
}

// The toolkit or the program changed the size: the top view follows, its
// children by their resizing modes, and the window hears of it.
void BWindow::_WidgetResized(int width, int height)
{
	// Back from pixels to inclusive extents: 51 pixels make a width of 50.
	float w = float(width - 1), h = float(height - 1);
	if (fTopView == nullptr ||
	    (fTopView->Bounds().Width() == w && fTopView->Bounds().Height() == h))
		return;
	fFrame.right = fFrame.left + w;
	fFrame.bottom = fFrame.top + h;
	fTopView->ResizeTo(w, h);
	BMessage* message = new BMessage(B_WINDOW_RESIZED);
	message->AddFloat("width", w);
	message->AddFloat("height", h);
	// No view is needed, as DispatchMessage passes this message to the window's own FrameResized.
	_DeliverEvent(message, nullptr);
}

void BWindow::_WidgetMoved(int x, int y)
{
	if (fApplyingGeometry)
		return;
	fFrame.OffsetTo(float(x), float(y));
}

void BWindow::UpdateIfNeeded()
{
	// repaint() draws before it returns, where update() would only schedule it.
	if (fWidget->isVisible())
		fWidget->repaint();
}
