// Views on QWidget, and their drawing on QPainter.
#include "BView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QResizeEvent>

#include "BBitmap.h"
#include "BPicture.h"
#include "BWindow.h"
#include "ViewWidget.h"

namespace {

// Modifier keys of the event being handled; outside one, the toolkit is asked.
uint32 sEventModifiers = 0;
int32 sEventDepth = 0;

struct EventScope
{
	explicit EventScope(Qt::KeyboardModifiers modifiers)
	{
		sEventModifiers = modifiers_from_qt(modifiers);
		sEventDepth++;
	}
	~EventScope() { sEventDepth--; }
};

int32 Round(float value)
{
	return static_cast<int32>(std::floor(value + 0.5f));
}

QColor ToQColor(rgb_color color, drawing_mode mode)
{
	int alpha = 255;
	if (mode == B_OP_BLEND)
		alpha = 128;
	else if (mode == B_OP_ALPHA)
		alpha = color.alpha;
	return QColor(color.red, color.green, color.blue, alpha);
}

QPainter::CompositionMode ToComposition(drawing_mode mode)
{
	switch (mode) {
	case B_OP_INVERT:
		return QPainter::RasterOp_NotDestination;
	case B_OP_ADD:
		return QPainter::CompositionMode_Plus;
	case B_OP_MIN:
		return QPainter::CompositionMode_Darken;
	case B_OP_MAX:
		return QPainter::CompositionMode_Lighten;
	default:
		return QPainter::CompositionMode_SourceOver;
	}
}

// One row of a shape: pixels left … right; empty when right < left.
struct Span
{
	int32 left;
	int32 right;
};

// The rows of the ellipse inscribed in the inclusive box: a pixel belongs to
// it when its centre lies inside the ellipse grown by half a pixel, so that
// the shape touches all four sides of the box.
std::vector<Span> EllipseSpans(int32 l, int32 t, int32 r, int32 b)
{
	std::vector<Span> rows;
	double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
	double a = (r - l) / 2.0 + 0.5, bb = (b - t) / 2.0 + 0.5;
	for (int32 y = t; y <= b; y++) {
		double dy = (y - cy) / bb;
		double w = a * std::sqrt(std::max(0.0, 1 - dy * dy)) + 1e-6;
		rows.push_back(
		    {static_cast<int32>(std::ceil(cx - w)), static_cast<int32>(std::floor(cx + w))});
	}
	return rows;
}

// The rows of a rectangle whose corners are quarters of an ellipse of the radii.
std::vector<Span> RoundRectSpans(int32 l, int32 t, int32 r, int32 b, int32 rx, int32 ry)
{
	rx = std::clamp(rx, 0, (r - l) / 2);
	ry = std::clamp(ry, 0, (b - t) / 2);
	std::vector<Span> corner = EllipseSpans(l, t, l + 2 * rx, t + 2 * ry);
	std::vector<Span> rows;
	for (int32 y = t; y <= b; y++) {
		int32 fromTop = y - t, fromBottom = b - y;
		int32 k = std::min(fromTop, fromBottom);
		if (k >= ry || rx == 0) {
			rows.push_back({l, r});
			continue;
		}
		int32 inset = corner[k].left - l;
		rows.push_back({l + inset, r - inset});
	}
	return rows;
}

} // namespace

uint32 modifiers()
{
	if (sEventDepth > 0)
		return sEventModifiers;
	return modifiers_from_qt(QGuiApplication::queryKeyboardModifiers());
}

rgb_color ui_color(color_which which)
{
	switch (which) {
	case B_DOCUMENT_BACKGROUND_COLOR:
		return {255, 255, 255, 255};
	case B_CONTROL_TEXT_COLOR:
		return {0, 0, 0, 255};
	default:
		return {216, 216, 216, 255};
	}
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

// The painter one drawing call uses: the one of Draw or of a recording, or,
// outside both, one on the view's image, which is shown once the call ends.
class ViewPainter
{
public:
	explicit ViewPainter(BView* view) : fView(view)
	{
		if (view->fPainter != nullptr) {
			fPainter = view->fPainter;
		} else {
			if (view->fBacking == nullptr || view->fBacking->isNull())
				view->_RenderBacking();
			fOwn.begin(view->fBacking.get());
			fPainter = &fOwn;
		}
		// Setting painter state costs even when it does not change; many
		// small shapes in a row (a graph's points) keep the same state.
		if (fPainter->testRenderHint(QPainter::Antialiasing))
			fPainter->setRenderHint(QPainter::Antialiasing, false);
		QPainter::CompositionMode composition = ToComposition(view->fDrawingMode);
		if (fPainter->compositionMode() != composition)
			fPainter->setCompositionMode(composition);
	}
	~ViewPainter()
	{
		if (fPainter == &fOwn) {
			fOwn.end();
			if (fView->fWidget != nullptr)
				fView->fWidget->update();
		}
	}
	QPainter* operator->() const { return fPainter; }
	QPainter* Get() const { return fPainter; }

private:
	BView* fView;
	QPainter* fPainter;
	QPainter fOwn;
};

// #pragma mark - ViewWidget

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

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
	if (fView == nullptr)
		return;
	EventScope scope(event->modifiers());
	fInside = true;
	BPoint where(event->position().x(), event->position().y());
	fView->_MouseEvent(kMouseDown, where, buttons_from_qt(event->buttons()), 1, 0);
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
	if (fView == nullptr)
		return;
	EventScope scope(event->modifiers());
	BPoint where(event->position().x(), event->position().y());
	fView->_MouseEvent(kMouseDown, where, buttons_from_qt(event->buttons()), 2, 0);
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
	if (fView == nullptr)
		return;
	EventScope scope(event->modifiers());
	BPoint where(event->position().x(), event->position().y());
	fView->_MouseEvent(kMouseUp, where, buttons_from_qt(event->buttons()), 0, 0);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
	if (fView == nullptr)
		return;
	EventScope scope(event->modifiers());
	BPoint where(event->position().x(), event->position().y());
	bool inside = rect().contains(event->position().toPoint());
	uint32 transit = B_INSIDE_VIEW;
	if (inside != fInside)
		transit = inside ? B_ENTERED_VIEW : B_EXITED_VIEW;
	else if (!inside)
		transit = B_OUTSIDE_VIEW;
	fInside = inside;
	fView->_MouseEvent(kMouseMoved, where, buttons_from_qt(event->buttons()), 0, transit);
}

void ViewWidget::enterEvent(QEnterEvent* event)
{
	if (fView == nullptr || fInside)
		return;
	fInside = true;
	EventScope scope(event->modifiers());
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
	EventScope scope(event->modifiers());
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
	fWidget = new ViewWidget(this, nullptr);
	_ApplyGeometry();
}

BView::~BView()
{
	if (fRecordingPainter != nullptr) {
		fRecordingPainter->end();
		delete fRecordingPainter;
	}
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		RemoveChild(child);
		delete child;
	}
	if (fParent != nullptr)
		fParent->RemoveChild(this);
	fWidget->Detach();
	delete fWidget;
}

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

void BView::SetContentWidget(QWidget* content)
{
	fContent = content;
	content->setParent(fWidget);
	content->setGeometry(fWidget->rect());
	content->show();
	fViewColor = B_TRANSPARENT_COLOR;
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
	if (mask & B_FONT_FAMILY_AND_STYLE)
		fFont.SetFace(font->FontFace());
	if (mask & B_FONT_SIZE)
		fFont.SetSize(font->Size());
	if (mask & B_FONT_ROTATION)
		fFont.SetRotation(font->Rotation());
	if (fContent != nullptr)
		fContent->setFont(fFont.ToQFont());
}

void BView::SetFontSize(float size)
{
	BFont font(fFont);
	font.SetSize(size);
	SetFont(&font, B_FONT_SIZE);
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
	if (child == nullptr || child->fParent != nullptr)
		return;
	auto at = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(at, child);
	child->fParent = this;
	child->fWidget->setParent(fWidget);
	child->_ApplyGeometry();
	if (!child->fHidden)
		child->fWidget->show();
	if (before != nullptr)
		child->fWidget->stackUnder(before->fWidget);
	if (fWindow != nullptr) {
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
	if (fWindow != nullptr)
		child->_CallDetached();
	fChildren.erase(at);
	child->fParent = nullptr;
	child->_SetWindow(nullptr);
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
	for (BView* child : fChildren)
		if (BView* found = child->FindView(name))
			return found;
	return nullptr;
}

void BView::_SetWindow(BWindow* window)
{
	if (fWindow != nullptr && window == nullptr)
		fWindow->RemoveHandler(this);
	fWindow = window;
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
	AllDetached();
}

// #pragma mark - geometry

void BView::_ApplyGeometry()
{
	int32 left = Round(fFrame.left), top = Round(fFrame.top);
	int32 width = std::max(0, Round(fFrame.right) - left + 1);
	int32 height = std::max(0, Round(fFrame.bottom) - top + 1);
	fWidget->setGeometry(left, top, width, height);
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
	FrameResized(width, height);
}

// The parent grew by (dw, dh): each edge that follows the parent's far edge
// moves with it, a centred view moves by half, and a view that follows both
// edges stretches.
void BView::_ParentResized(float dw, float dh)
{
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
	QPoint global = fWidget->mapToGlobal(QPoint(0, 0));
	return BPoint(p.x + global.x(), p.y + global.y());
}

BRect BView::ConvertToScreen(BRect r) const
{
	BPoint lt = ConvertToScreen(r.LeftTop());
	return BRect(lt.x, lt.y, lt.x + r.Width(), lt.y + r.Height());
}

BPoint BView::ConvertFromScreen(BPoint p) const
{
	QPoint global = fWidget->mapToGlobal(QPoint(0, 0));
	return BPoint(p.x - global.x(), p.y - global.y());
}

// #pragma mark - painting

void BView::_RenderBacking()
{
	QSize size = fWidget->size();
	if (fBacking->size() != size)
		*fBacking = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
	if (fViewColor == B_TRANSPARENT_COLOR)
		fBacking->fill(Qt::transparent);
	else
		fBacking->fill(QColor(fViewColor.red, fViewColor.green, fViewColor.blue));
	fNeedsDraw = false;
	if (!(fFlags & B_WILL_DRAW))
		return;
	QPainter painter(fBacking.get());
	QPainter* saved = fPainter;
	fPainter = &painter;
	Draw(Bounds());
	fPainter = saved;
}

void BView::_Paint(QPainter* target)
{
	BWindow* window = fWindow;
	if (window != nullptr)
		window->Lock();
	if (fNeedsDraw || fBacking->size() != fWidget->size())
		_RenderBacking();
	target->drawImage(0, 0, *fBacking);
	if (window != nullptr)
		window->Unlock();
}

void BView::Invalidate()
{
	fNeedsDraw = true;
	fWidget->update();
}

void BView::Invalidate(BRect)
{
	Invalidate();
}

// #pragma mark - drawing

namespace {

QBrush PatternBrush(const pattern& p, rgb_color high, rgb_color low, drawing_mode mode)
{
	if (p == B_SOLID_HIGH)
		return QBrush(ToQColor(high, mode));
	if (p == B_SOLID_LOW)
		return QBrush(ToQColor(low, mode));
	QImage tile(8, 8, QImage::Format_ARGB32);
	QRgb highPixel = ToQColor(high, mode).rgba();
	QRgb lowPixel = mode == B_OP_OVER ? qRgba(0, 0, 0, 0) : ToQColor(low, mode).rgba();
	for (int y = 0; y < 8; y++)
		for (int x = 0; x < 8; x++)
			tile.setPixel(x, y, (p.data[y] & (0x80 >> x)) ? highPixel : lowPixel);
	return QBrush(tile);
}

// An opaque solid fill of an image drawn on untransformed and unclipped (a
// view's own image) is written straight into its pixels: a graph plots a
// million small marks, and the painter's own path costs many times more.
struct DirectPixels
{
	uchar* bits = nullptr;
	qsizetype stride = 0;
	int width = 0;
	int height = 0;
	QRgb pixel = 0;
};

// False when the fill must go through the painter.
bool DirectTarget(QPainter* painter, const pattern& p, rgb_color high, rgb_color low,
                  drawing_mode mode, DirectPixels* target)
{
	if (!(p == B_SOLID_HIGH) && !(p == B_SOLID_LOW))
		return false;
	QColor color = ToQColor(p == B_SOLID_HIGH ? high : low, mode);
	QPaintDevice* device = painter->device();
	if (color.alpha() != 255 || device == nullptr || device->devType() != QInternal::Image ||
	    painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
	    painter->opacity() != 1 || painter->hasClipping() ||
	    painter->worldTransform().type() != QTransform::TxNone)
		return false;
	QImage* image = static_cast<QImage*>(device);
	QImage::Format format = image->format();
	if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
	    format != QImage::Format_RGB32)
		return false;
	target->bits = image->bits();
	target->stride = image->bytesPerLine();
	target->width = image->width();
	target->height = image->height();
	target->pixel = color.rgba();
	return true;
}

// The pixels l … r, t … b, inside the image.
void FillPixels(const DirectPixels& target, int l, int t, int r, int b)
{
	l = std::max(l, 0);
	t = std::max(t, 0);
	r = std::min(r, target.width - 1);
	b = std::min(b, target.height - 1);
	for (int y = t; y <= b; y++) {
		auto* row = reinterpret_cast<QRgb*>(target.bits + y * target.stride);
		std::fill(row + l, row + r + 1, target.pixel);
	}
}

void FillSpans(QPainter* painter, const std::vector<Span>& rows, int32 top, const QBrush& brush)
{
	for (size_t i = 0; i < rows.size(); i++)
		if (rows[i].right >= rows[i].left)
			painter->fillRect(
			    QRect(rows[i].left, top + int32(i), rows[i].right - rows[i].left + 1, 1), brush);
}

// The outline of a filled shape: its pixels that have a neighbour above, below,
// left or right outside the shape.
void StrokeSpans(QPainter* painter, const std::vector<Span>& rows, int32 top, const QBrush& brush)
{
	int32 count = int32(rows.size());
	for (int32 i = 0; i < count; i++) {
		Span row = rows[i];
		if (row.right < row.left)
			continue;
		Span inner{row.left + 1, row.right - 1};
		for (int32 j : {i - 1, i + 1}) {
			if (j < 0 || j >= count) {
				inner.right = inner.left - 1;
				break;
			}
			inner.left = std::max(inner.left, rows[j].left);
			inner.right = std::min(inner.right, rows[j].right);
		}
		int32 y = top + i;
		if (inner.right < inner.left) {
			painter->fillRect(QRect(row.left, y, row.right - row.left + 1, 1), brush);
			continue;
		}
		painter->fillRect(QRect(row.left, y, inner.left - row.left, 1), brush);
		painter->fillRect(QRect(inner.right + 1, y, row.right - inner.right, 1), brush);
	}
}

QPen WidePen(const QBrush& brush, float size)
{
	return QPen(brush, size, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

} // namespace

void BView::StrokeLine(BPoint end, pattern p)
{
	StrokeLine(fPenLocation, end, p);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	fPenLocation = end;
	ViewPainter painter(this);
	QBrush brush = PatternBrush(p, fHighColor, fLowColor, fDrawingMode);
	int32 x0 = Round(start.x), y0 = Round(start.y), x1 = Round(end.x), y1 = Round(end.y);
	if (fPenSize <= 1) {
		if (y0 == y1 || x0 == x1) {
			painter->fillRect(QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
			                        std::abs(y1 - y0) + 1),
			                  brush);
			return;
		}
		painter->setPen(QPen(brush, 0));
		painter->drawLine(QPoint(x0, y0), QPoint(x1, y1));
		painter->fillRect(QRect(x1, y1, 1, 1), brush);
		return;
	}
	painter->setPen(WidePen(brush, fPenSize));
	painter->drawLine(QPointF(start.x + 0.5, start.y + 0.5), QPointF(end.x + 0.5, end.y + 0.5));
}

void BView::StrokeRect(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	int32 l = Round(rect.left), t = Round(rect.top), r = Round(rect.right), b = Round(rect.bottom);
	DirectPixels direct;
	if (fPenSize <= 1 &&
	    DirectTarget(painter.Get(), p, fHighColor, fLowColor, fDrawingMode, &direct)) {
		FillPixels(direct, l, t, r, t);
		FillPixels(direct, l, b, r, b);
		FillPixels(direct, l, t + 1, l, b - 1);
		FillPixels(direct, r, t + 1, r, b - 1);
		return;
	}
	QBrush brush = PatternBrush(p, fHighColor, fLowColor, fDrawingMode);
	if (fPenSize <= 1) {
		painter->fillRect(QRect(l, t, r - l + 1, 1), brush);
		if (b > t)
			painter->fillRect(QRect(l, b, r - l + 1, 1), brush);
		if (b - t > 1) {
			painter->fillRect(QRect(l, t + 1, 1, b - t - 1), brush);
			if (r > l)
				painter->fillRect(QRect(r, t + 1, 1, b - t - 1), brush);
		}
		return;
	}
	painter->setPen(WidePen(brush, fPenSize));
	painter->setBrush(Qt::NoBrush);
	painter->drawRect(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height()));
}

void BView::FillRect(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	int32 l = Round(rect.left), t = Round(rect.top), r = Round(rect.right), b = Round(rect.bottom);
	DirectPixels direct;
	if (DirectTarget(painter.Get(), p, fHighColor, fLowColor, fDrawingMode, &direct)) {
		FillPixels(direct, l, t, r, b);
		return;
	}
	painter->fillRect(QRect(l, t, r - l + 1, b - t + 1),
	                  PatternBrush(p, fHighColor, fLowColor, fDrawingMode));
}

void BView::InvertRect(BRect rect)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	painter->setCompositionMode(QPainter::RasterOp_NotDestination);
	int32 l = Round(rect.left), t = Round(rect.top), r = Round(rect.right), b = Round(rect.bottom);
	painter->fillRect(QRect(l, t, r - l + 1, b - t + 1), Qt::white);
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	QBrush brush = PatternBrush(p, fHighColor, fLowColor, fDrawingMode);
	int32 t = Round(rect.top);
	if (fPenSize <= 1) {
		StrokeSpans(painter.Get(),
		            RoundRectSpans(Round(rect.left), t, Round(rect.right), Round(rect.bottom),
		                           Round(xRadius), Round(yRadius)),
		            t, brush);
		return;
	}
	painter->setPen(WidePen(brush, fPenSize));
	painter->setBrush(Qt::NoBrush);
	painter->drawRoundedRect(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height()),
	                         xRadius, yRadius);
}

void BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	int32 t = Round(rect.top);
	FillSpans(painter.Get(),
	          RoundRectSpans(Round(rect.left), t, Round(rect.right), Round(rect.bottom),
	                         Round(xRadius), Round(yRadius)),
	          t, PatternBrush(p, fHighColor, fLowColor, fDrawingMode));
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	QBrush brush = PatternBrush(p, fHighColor, fLowColor, fDrawingMode);
	int32 t = Round(rect.top);
	if (fPenSize <= 1) {
		StrokeSpans(painter.Get(),
		            EllipseSpans(Round(rect.left), t, Round(rect.right), Round(rect.bottom)), t,
		            brush);
		return;
	}
	painter->setPen(WidePen(brush, fPenSize));
	painter->setBrush(Qt::NoBrush);
	painter->drawEllipse(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height()));
}

void BView::FillEllipse(BRect rect, pattern p)
{
	if (!rect.IsValid())
		return;
	ViewPainter painter(this);
	int32 t = Round(rect.top);
	FillSpans(painter.Get(),
	          EllipseSpans(Round(rect.left), t, Round(rect.right), Round(rect.bottom)), t,
	          PatternBrush(p, fHighColor, fLowColor, fDrawingMode));
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	StrokeEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	FillEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::StrokeTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
	BPoint pen = fPenLocation;
	StrokeLine(a, b, p);
	StrokeLine(b, c, p);
	StrokeLine(c, a, p);
	fPenLocation = pen;
}

void BView::FillTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
	ViewPainter painter(this);
	QBrush brush = PatternBrush(p, fHighColor, fLowColor, fDrawingMode);
	painter->setPen(Qt::NoPen);
	painter->setBrush(brush);
	QPointF points[3] = {QPointF(a.x + 0.5, a.y + 0.5), QPointF(b.x + 0.5, b.y + 0.5),
	                     QPointF(c.x + 0.5, c.y + 0.5)};
	painter->drawPolygon(points, 3);
	painter->setBrush(Qt::NoBrush);
	// The edges belong to the triangle, as its corner pixels do.
	StrokeTriangle(a, b, c, p);
}

void BView::DrawString(const char* string)
{
	DrawString(string, fPenLocation);
}

void BView::DrawString(const char* string, BPoint where)
{
	DrawString(string, string != nullptr ? int32(std::strlen(string)) : 0, where);
}

// The baseline runs through the pixel centres of row `where.y`; glyphs sit on
// that row. A rotated font turns the text about the pen, counter-clockwise.
void BView::DrawString(const char* string, int32 length, BPoint where)
{
	fPenLocation = where;
	if (string == nullptr || length <= 0)
		return;
	QString text = QString::fromUtf8(string, length);
	QFont font = fFont.ToQFont();
	float width = fFont.StringWidth(string, length);
	{
		ViewPainter painter(this);
		painter->save();
		painter->setRenderHint(QPainter::TextAntialiasing, true);
		painter->setFont(font);
		painter->setPen(ToQColor(fHighColor, fDrawingMode));
		painter->translate(where.x, where.y);
		painter->rotate(-fFont.Rotation());
		painter->drawText(QPointF(0, 1), text);
		painter->restore();
	}
	double angle = fFont.Rotation() * M_PI / 180;
	fPenLocation = BPoint(where.x + width * std::cos(angle), where.y - width * std::sin(angle));
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, fPenLocation);
}

namespace {

QImage BitmapImage(const BBitmap* bitmap)
{
	const QImage& image = bitmap->Image();
	if (bitmap->ColorSpace() != B_RGB32)
		return image;
	// Every pixel of an RGB32 bitmap is opaque, whatever its alpha byte holds.
	QImage opaque = image.copy();
	for (int y = 0; y < opaque.height(); y++) {
		auto* row = reinterpret_cast<QRgb*>(opaque.scanLine(y));
		for (int x = 0; x < opaque.width(); x++)
			row[x] |= 0xff000000u;
	}
	return opaque;
}

} // namespace

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr || bitmap->InitCheck() != B_OK)
		return;
	ViewPainter painter(this);
	painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
	if (fDrawingMode == B_OP_BLEND)
		painter->setOpacity(0.5);
	painter->drawImage(QPointF(Round(where.x), Round(where.y)), BitmapImage(bitmap));
	painter->setOpacity(1);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap == nullptr || bitmap->InitCheck() != B_OK || !destination.IsValid())
		return;
	ViewPainter painter(this);
	painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
	painter->drawImage(QRectF(Round(destination.left), Round(destination.top),
	                          Round(destination.right) - Round(destination.left) + 1,
	                          Round(destination.bottom) - Round(destination.top) + 1),
	                   BitmapImage(bitmap));
}

void BView::DrawPicture(const BPicture* picture)
{
	DrawPicture(picture, fPenLocation);
}

void BView::DrawPicture(const BPicture* picture, BPoint where)
{
	if (picture == nullptr)
		return;
	ViewPainter painter(this);
	painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
	painter->drawPicture(QPointF(Round(where.x), Round(where.y)), picture->Recording());
}

void BView::BeginPicture(BPicture* picture)
{
	if (picture == nullptr || fRecording != nullptr)
		return;
	fRecording = picture;
	picture->Recording() = QPicture();
	fRecordingPainter = new QPainter(&picture->Recording());
	fSavedPainter = fPainter;
	fPainter = fRecordingPainter;
}

BPicture* BView::EndPicture()
{
	if (fRecording == nullptr)
		return nullptr;
	fRecordingPainter->end();
	delete fRecordingPainter;
	fRecordingPainter = nullptr;
	fPainter = fSavedPainter;
	fSavedPainter = nullptr;
	BPicture* picture = fRecording;
	fRecording = nullptr;
	return picture;
}

// #pragma mark - events

void BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	// Asked for in MouseDown, the toolkit's own grab of a pressed button already
	// sends every event to this view until the release.
	fEventMask = mask;
	fEventOptions = options;
}

void BView::GetMouse(BPoint* location, uint32* buttons, bool)
{
	if (location != nullptr)
		*location = fLastMouse;
	if (buttons != nullptr)
		*buttons = fLastButtons;
}

void BView::SetViewCursor(const BCursor*, bool)
{
}

void BView::_MouseEvent(int kind, BPoint where, uint32 buttons, int32 clicks, uint32 transit)
{
	fLastMouse = where;
	fLastButtons = buttons;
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

void BView::_KeyEvent(const char* bytes, int32 numBytes)
{
	if (fWindow == nullptr) {
		KeyDown(bytes, numBytes);
		return;
	}
	BMessage* message = new BMessage(B_KEY_DOWN);
	message->AddString("bytes", std::string(bytes, numBytes).c_str());
	message->AddInt32("modifiers", int32(modifiers()));
	fWindow->_DeliverEvent(message, this);
}
