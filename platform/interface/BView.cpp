// Views on QWidget: the hierarchy, geometry, painting and events.
#include "platform/interface/BView.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/ShapeSpans.h"
#include "platform/interface/ViewWidget.h"

// #pragma mark - BView

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags) : BHandler(name)
{
	_Init(frame, name, resizingMode, flags);
}

BView::BView(BMessage* archive) : BHandler(archive->FindString("_name"))
{
	BRect frame(0, 0, 0, 0);
	archive->FindRect("_frame", &frame);
	int32 mode = B_FOLLOW_LEFT | B_FOLLOW_TOP, flags = B_WILL_DRAW;
	archive->FindInt32("_resize_mode", &mode);
	archive->FindInt32("_flags", &flags);
	_Init(frame, archive->FindString("_name"), mode, flags);
}

void BView::_Init(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
{
	fViewName = name != nullptr ? name : "";
	fFrame = frame;
	fResizingMode = resizingMode;
	fFlags = flags;
	fBacking = std::make_unique<QImage>();
	// The widget must exist before the next two calls, which set its focus policy and its
	// geometry.
	fWidget = new ViewWidget(this, nullptr);
	_ApplyFocusPolicy();
	_ApplyGeometry();
}

BView::~BView()
{
	// A recording still open is ended here, since QPainter has to finish before it is deleted.
	if (fRecordingPainter != nullptr) {
		fRecordingPainter->end();
		delete fRecordingPainter;
	}
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		// Removing the child first clears its fParent, so its own destructor does not reach back
		// into this list. It also takes the child's widget out of this one, which would otherwise
		// delete it as a Qt child.
		RemoveChild(child);
		delete child;
	}
	if (fParent != nullptr)
		fParent->RemoveChild(this);
	fWidget->Detach();
	delete fWidget;
}

// Writes the fields that the archive constructor reads, so the names must change in both places
// together. A failure of the base class ends it before any of them is added.
status_t BView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status != B_OK)
		return status;
	archive->AddString("class", "BView");
	archive->AddString("_name", fViewName.c_str());
	archive->AddRect("_frame", fFrame);
	archive->AddInt32("_resize_mode", static_cast<int32>(fResizingMode));
	return archive->AddInt32("_flags", static_cast<int32>(fFlags));
}

BArchivable* BView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BView"))
		return nullptr;
	return new BView(archive);
}

QWidget* BView::Widget() const
{
	return fWidget;
}

void BView::SetAcceptsDroppedFiles(bool accepts)
{
	fWidget->setAcceptDrops(accepts);
}

void BView::SetContentWidget(QWidget* content)
{
	fContent = content;
	// As a Qt child the content is deleted along with fWidget.
	content->setParent(fWidget);
	content->setGeometry(fWidget->rect());
	content->show();
	fViewColor = B_TRANSPARENT_COLOR;
	_ApplyFocusPolicy();
}

void BView::_ApplyFocusPolicy()
{
	// With a content widget the view's own widget leaves the Tab order, so that Tab does not stop
	// twice on one control.
	bool navigable = fContent == nullptr && (fFlags & B_NAVIGABLE);
	fWidget->setFocusPolicy(navigable ? Qt::StrongFocus : Qt::NoFocus);
}

// #pragma mark - hooks

void BView::Draw(BRect)
{
}

void BView::MouseDown(BPoint)
{
}

void BView::MouseUp(BPoint)
{
}

void BView::MouseMoved(BPoint, uint32, const BMessage*)
{
}

void BView::KeyDown(const char*, int32)
{
}

void BView::FrameMoved(BPoint)
{
}

void BView::FrameResized(float, float)
{
}

void BView::MakeFocus(bool focus)
{
	QWidget* target = fContent != nullptr ? fContent : fWidget;
	if (focus) {
		// A target without a focus policy also takes the focus by a click from now on, while Tab
		// still passes it over; a policy already set is kept.
		target->setFocusPolicy(target->focusPolicy() == Qt::NoFocus ? Qt::ClickFocus
		                                                            : target->focusPolicy());
		target->setFocus();
	} else {
		target->clearFocus();
	}
}

bool BView::IsFocus() const
{
	QWidget* target = fContent != nullptr ? fContent : fWidget;
	return target->hasFocus();
}

void BView::GetPreferredSize(float* width, float* height)
{
	*width = fFrame.Width();
	*height = fFrame.Height();
}

void BView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == nullptr)
		return;
	// Only the attributes named in the mask are taken over; the others keep the view's values.
	if (mask & B_FONT_FAMILY_AND_STYLE)
		fFont.SetFace(font->FontFace());
	if (mask & B_FONT_SIZE)
		fFont.SetSize(font->Size());
	if (mask & B_FONT_ROTATION)
		fFont.SetRotation(font->Rotation());
	if (fContent != nullptr)
		fContent->setFont(fFont.ToQFont());
}

void BView::SetHighColor(rgb_color color)
{
	fHighColor = color;
}

void BView::SetLowColor(rgb_color color)
{
	fLowColor = color;
}

void BView::SetViewColor(rgb_color color)
{
	fViewColor = color;
	// The view colour is part of the backing image, so the next paint has to render it again. No
	// repaint is requested here.
	fNeedsDraw = true;
}

void BView::Show()
{
	fHidden = false;
	fWidget->show();
}

void BView::Hide()
{
	fHidden = true;
	fWidget->hide();
}

bool BView::IsHidden() const
{
	return fHidden;
}

// #pragma mark - hierarchy

void BView::AddChild(BView* child, BView* before)
{
	// A child that still has a parent is refused and must be removed there first.
	if (child == nullptr || child->fParent != nullptr)
		return;
	// With `before` null the search runs to the end, so the child is appended.
	auto at = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(at, child);
	child->fParent = this;
	child->fWidget->setParent(fWidget);
	child->_ApplyGeometry();
	// Qt hides a widget when its parent changes, so a child not hidden by Hide() must be shown
	// again.
	if (!child->fHidden)
		child->fWidget->show();
	if (before != nullptr)
		child->fWidget->stackUnder(before->fWidget);
	if (fWindow != nullptr) {
		// The whole subtree learns its window before a hook runs, so hooks can use Window() on any
		// view below. AttachedToWindow() then runs from the parent down, AllAttached() from the
		// deepest children up.
		child->_SetWindow(fWindow);
		child->_CallAttached();
		child->_CallAllAttached();
	}
}

bool BView::RemoveChild(BView* child)
{
	auto at = std::find(fChildren.begin(), fChildren.end(), child);
	if (child == nullptr || at == fChildren.end())
		return false;
	// The detach hooks run while the child still has its window and parent.
	if (fWindow != nullptr)
		child->_CallDetached();
	fChildren.erase(at);
	child->fParent = nullptr;
	child->_SetWindow(nullptr);
	// Hidden before it loses its parent, because a QWidget without one is a top-level window. The
	// child is not deleted; it is the caller's from here on.
	child->fWidget->hide();
	child->fWidget->setParent(nullptr);
	return true;
}

bool BView::RemoveSelf()
{
	return fParent != nullptr && fParent->RemoveChild(this);
}

BView* BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= CountChildren())
		return nullptr;
	return fChildren[index];
}

BView* BView::FindView(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	if (fViewName == name)
		return const_cast<BView*>(this);
	// Depth first: a match deep inside an earlier child wins over a direct child further on.
	for (BView* child : fChildren)
		if (BView* found = child->FindView(name))
			return found;
	return nullptr;
}

void BView::_SetWindow(BWindow* window)
{
	// The handler is taken off while fWindow still names the window to leave.
	if (fWindow != nullptr && window == nullptr)
		fWindow->RemoveHandler(this);
	fWindow = window;
	// A view that already has a looper is not added to the window a second time.
	if (window != nullptr && Looper() == nullptr)
		window->AddHandler(this);
	for (BView* child : fChildren)
		child->_SetWindow(window);
}

void BView::_CallAttached()
{
	AttachedToWindow();
	for (BView* child : fChildren)
		child->_CallAttached();
}

void BView::_CallAllAttached()
{
	for (BView* child : fChildren)
		child->_CallAllAttached();
	AllAttached();
}

void BView::_CallDetached()
{
	for (BView* child : fChildren)
		child->_CallDetached();
	DetachedFromWindow();
}

// #pragma mark - geometry

// The widget sits at the frame less the parent's scrolling.
void BView::_ApplyGeometry()
{
	BRect frame = fFrame;
	if (fParent != nullptr)
		frame.OffsetBy(-fParent->fOrigin.x, -fParent->fOrigin.y);
	// Frames are inclusive, hence the + 1. A frame from 10 to 19 in a parent scrolled by 5 gives
	// left 5 and width 10; an inverted frame is held at 0.
	int32 left = RoundToPixel(frame.left), top = RoundToPixel(frame.top);
	int32 width = std::max(0, RoundToPixel(frame.right) - left + 1);
	int32 height = std::max(0, RoundToPixel(frame.bottom) - top + 1);
	fWidget->setGeometry(left, top, width, height);
}

void BView::ScrollTo(BPoint where)
{
	where.Set(RoundToPixel(where.x), RoundToPixel(where.y));
	// Compared after rounding, so a scroll of less than a pixel that rounds back to the current
	// origin does nothing.
	if (where == fOrigin)
		return;
	fOrigin = where;
	// Only the children's widgets move; their frames stay in this view's coordinates, so
	// FrameMoved() is not called.
	for (BView* child : fChildren)
		child->_ApplyGeometry();
	Invalidate();
}

void BView::MoveTo(BPoint where)
{
	if (where == fFrame.LeftTop())
		return;
	fFrame.OffsetTo(where.x, where.y);
	_ApplyGeometry();
	FrameMoved(where);
}

void BView::ResizeTo(float width, float height)
{
	// Taken before the frame changes, because the children need the growth and not the new size.
	float dw = width - fFrame.Width(), dh = height - fFrame.Height();
	if (dw == 0 && dh == 0)
		return;
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	_ApplyGeometry();
	for (BView* child : fChildren)
		child->_ParentResized(dw, dh);
	fNeedsDraw = true;
	fWidget->update();
	// Called last, so the hook finds the children already moved and resized.
	FrameResized(width, height);
}

// The parent grew by (dw, dh): each edge that follows the parent's far edge
// moves with it, a centred view moves by half, and a view that follows both
// edges stretches.
void BView::_ParentResized(float dw, float dh)
{
	// Works on a copy, as MoveTo() and ResizeTo() compare with fFrame to decide whether their
	// hooks run. If the parent grows by 10, a view following the right edge moves by 10 and keeps
	// its width, so only FrameMoved() is called; a centred one moves by 5.
	BRect frame = fFrame;
	if (fResizingMode & B_FOLLOW_RIGHT)
		frame.OffsetBy(dw, 0);
	else if (fResizingMode & B_FOLLOW_LEFT_RIGHT)
		frame.right += dw;
	else if (fResizingMode & B_FOLLOW_H_CENTER)
		frame.OffsetBy(dw / 2, 0);
	if (fResizingMode & B_FOLLOW_BOTTOM)
		frame.OffsetBy(0, dh);
	else if (fResizingMode & B_FOLLOW_TOP_BOTTOM)
		frame.bottom += dh;
	else if (fResizingMode & B_FOLLOW_V_CENTER)
		frame.OffsetBy(0, dh / 2);
	if (frame.LeftTop() != fFrame.LeftTop())
		MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}

BPoint BView::ConvertToScreen(BPoint p) const
{
	// The widget's corner shows fOrigin, so scrolling is subtracted: with origin (0, 100) and the
	// corner at (300, 200) on screen, point (10, 120) becomes (310, 220).
	QPoint global = fWidget->mapToGlobal(QPoint(0, 0));
	return BPoint(p.x - fOrigin.x + global.x(), p.y - fOrigin.y + global.y());
}

BRect BView::ConvertToScreen(BRect r) const
{
	BPoint lt = ConvertToScreen(r.LeftTop());
	return BRect(lt.x, lt.y, lt.x + r.Width(), lt.y + r.Height());
}

// #pragma mark - painting

void BView::_RenderBacking()
{
	QSize size = fWidget->size();
	// At least 1 x 1, because QPainter cannot draw on an empty QImage.
	if (fBacking->size() != size)
		*fBacking = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
	if (fViewColor == B_TRANSPARENT_COLOR)
		fBacking->fill(Qt::transparent);
	else
		fBacking->fill(QColor(fViewColor.red, fViewColor.green, fViewColor.blue));
	// Cleared before Draw(), so an Invalidate() made inside Draw() still counts for the next
	// paint.
	fNeedsDraw = false;
	if (!(fFlags & B_WILL_DRAW))
		return;
	QPainter painter(fBacking.get());
	// Moves the view's coordinates onto the image: scrolled down by 50, y = 50 lands on row 0.
	if (fOrigin != BPoint(0, 0))
		painter.translate(-fOrigin.x, -fOrigin.y);
	// The painter lives only in this call, so fPainter goes back to its former value before it is
	// destroyed.
	QPainter* saved = fPainter;
	fPainter = &painter;
	Draw(Bounds());
	fPainter = saved;
}

void BView::_Paint(QPainter* target)
{
	LooperLock lock(fWindow);
	// Draw() runs only when the image is stale or its size differs from the widget's; otherwise
	// the kept image is just copied.
	if (fNeedsDraw || fBacking->size() != fWidget->size())
		_RenderBacking();
	target->drawImage(0, 0, *fBacking);
}

void BView::Invalidate()
{
	fNeedsDraw = true;
	fWidget->update();
}

void BView::Invalidate(BRect)
{
	// The rectangle is not used: the backing image is always rendered as a whole, with Draw()
	// given the full bounds.
	Invalidate();
}

// #pragma mark - events

void BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	// Asked for in MouseDown, the toolkit's own grab of a pressed button already
	// sends every event to this view until the release.
	fEventMask = mask;
	fEventOptions = options;
}

void BView::_MouseEvent(int kind, BPoint where, uint32 buttons, int32 clicks, uint32 transit)
{
	where += fOrigin;
	fLastButtons = buttons;
	// The mask holds for one press and is cleared before the release is delivered.
	if (kind == ViewWidget::kMouseUp)
		fEventMask = 0;
	uint32 what = kind == ViewWidget::kMouseDown ? B_MOUSE_DOWN
	              : kind == ViewWidget::kMouseUp ? B_MOUSE_UP
	                                             : B_MOUSE_MOVED;
	BMessage* message = new BMessage(what);
	message->AddPoint("be:view_where", where);
	message->AddPoint("where", where);
	message->AddInt32("buttons", int32(buttons));
	message->AddInt32("modifiers", int32(modifiers()));
	if (what == B_MOUSE_DOWN)
		message->AddInt32("clicks", clicks);
	if (what == B_MOUSE_MOVED)
		message->AddInt32("be:transit", int32(transit));
	// With a window the message is handed over and not deleted here. Without one the matching hook
	// is called directly and the message is deleted below.
	if (fWindow != nullptr) {
		fWindow->_DeliverEvent(message, this);
		return;
	}
	switch (what) {
	case B_MOUSE_DOWN:
		MouseDown(where);
		break;
	case B_MOUSE_UP:
		MouseUp(where);
		break;
	default:
		MouseMoved(where, transit, nullptr);
		break;
	}
	delete message;
}

// The wheel's turn in notches, positive away from the user's view: down and right.
void BView::_WheelEvent(float dx, float dy)
{
	BMessage* message = new BMessage(B_MOUSE_WHEEL_CHANGED);
	message->AddFloat("be:wheel_delta_x", dx);
	message->AddFloat("be:wheel_delta_y", dy);
	message->AddInt32("modifiers", int32(modifiers()));
	if (fWindow != nullptr) {
		fWindow->_DeliverEvent(message, this);
		return;
	}
	// There is no wheel hook, so a view without a window gets the message itself.
	MessageReceived(message);
	delete message;
}

void BView::_KeyEvent(const char* bytes, int32 numBytes)
{
	// Without a window no message is built; the bytes go straight to KeyDown().
	if (fWindow == nullptr) {
		KeyDown(bytes, numBytes);
		return;
	}
	BMessage* message = new BMessage(B_KEY_DOWN);
	// The copy ends the bytes with a zero, which AddString() needs and `bytes` with its separate
	// length need not have.
	message->AddString("bytes", std::string(bytes, numBytes).c_str());
	message->AddInt32("modifiers", int32(modifiers()));
	fWindow->_DeliverEvent(message, this);
}
