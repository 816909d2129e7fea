// BView: a rectangle of a window that draws itself and takes the mouse. Each
// view is backed by a QWidget placed at its frame; Draw runs inside the
// widget's paint event with the view's drawing state mapped onto a QPainter.
//
// Coordinates: frames are inclusive, so BRect(0, 0, 9, 9) covers 10 x 10
// pixels, and integer coordinates are pixel centres. Shapes are drawn without
// antialiasing (a stroked rect of corners (l, t)-(r, b) lights its edge pixels
// l…r and t…b, a filled one every pixel inside); only text is antialiased.
//
// A view keeps what it drew in an image of its own, so that drawing outside
// Draw (a highlight while the mouse is down) stays on screen until the next
// Invalidate, as it does on the framework.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/BHandler.h"
#include "platform/interface/BFont.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/BArchivable.h"
#include "platform/support/BRect.h"
#include "platform/support/GraphicsDefs.h"

class BBitmap;
class BPicture;
class BWindow;
class QImage;
class QPainter;
class QWidget;
class ViewWidget;
struct ViewPainterState;

// Styles of BeginRectTracking.
enum : uint32
{
	B_TRACK_WHOLE_RECT,
	B_TRACK_RECT_CORNER,
};

class BView : public BHandler, public BArchivable
{
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	// From an archive: "_name", "_frame", "_resize_mode", "_flags".
	explicit BView(BMessage* archive);
	~BView() override;

	status_t Archive(BMessage* archive, bool deep = true) const override;
	static BArchivable* Instantiate(BMessage* archive);

	// Hooks.
	virtual void AttachedToWindow() {}
	virtual void AllAttached() {}
	virtual void DetachedFromWindow() {}
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void MakeFocus(bool focus = true);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	virtual void SetHighColor(rgb_color color);
	virtual void SetLowColor(rgb_color color);
	virtual void SetViewColor(rgb_color color);
	virtual void Show();
	virtual void Hide();

	// The hierarchy.
	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const { return int32(fChildren.size()); }
	BView* ChildAt(int32 index) const;
	BView* Parent() const { return fParent; }
	BWindow* Window() const { return fWindow; }
	// This view or the first descendant with that name.
	BView* FindView(const char* name) const;

	// Geometry. The frame is in the parent's coordinates, the bounds in the
	// view's own: the part of them the view shows, with its origin at 0, 0
	// until the view is scrolled.
	BRect Frame() const { return fFrame; }
	BRect Bounds() const
	{
		return BRect(fOrigin.x, fOrigin.y, fOrigin.x + fFrame.Width(), fOrigin.y + fFrame.Height());
	}
	// Shows the view's coordinates from `where` at its top left corner; drawing,
	// mouse points and children all move with it.
	void ScrollTo(BPoint where);
	void ScrollTo(float x, float y) { ScrollTo(BPoint(x, y)); }
	void ScrollBy(float dx, float dy) { ScrollTo(fOrigin.x + dx, fOrigin.y + dy); }
	void MoveTo(BPoint where);
	void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
	void MoveBy(float dx, float dy) { MoveTo(fFrame.left + dx, fFrame.top + dy); }
	void ResizeTo(float width, float height);
	void ResizeBy(float dw, float dh) { ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh); }
	uint32 ResizingMode() const { return fResizingMode; }
	void SetResizingMode(uint32 mode) { fResizingMode = mode; }
	uint32 Flags() const { return fFlags; }
	// A view that draws itself takes the keyboard focus from Tab when it is
	// B_NAVIGABLE; a control's toolkit widget takes it in the view's place.
	bool IsHidden() const;
	bool IsFocus() const;

	BPoint ConvertToParent(BPoint p) const { return p - fOrigin + fFrame.LeftTop(); }
	BPoint ConvertToScreen(BPoint p) const;
	BRect ConvertToScreen(BRect r) const;

	// The drawing state.
	void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetHighColor({r, g, b, a}); }
	void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetLowColor({r, g, b, a}); }
	void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetViewColor({r, g, b, a}); }
	rgb_color HighColor() const { return fHighColor; }
	rgb_color ViewColor() const { return fViewColor; }
	void SetPenSize(float size) { fPenSize = size; }
	float PenSize() const { return fPenSize; }
	void MovePenTo(BPoint where) { fPenLocation = where; }
	void MovePenTo(float x, float y) { fPenLocation.Set(x, y); }
	BPoint PenLocation() const { return fPenLocation; }
	void SetDrawingMode(drawing_mode mode) { fDrawingMode = mode; }
	void GetFont(BFont* font) const { *font = fFont; }
	void GetFontHeight(font_height* height) const { fFont.GetHeight(height); }
	float StringWidth(const char* string) const { return fFont.StringWidth(string); }
	float StringWidth(const char* string, int32 length) const
	{
		return fFont.StringWidth(string, length);
	}

	// Drawing. Lines and strings start at the pen and leave it at their end.
	void StrokeLine(BPoint end, pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint start, BPoint end, pattern p = B_SOLID_HIGH);
	void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
	void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, pattern p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
	void FillEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
	void StrokeTriangle(BPoint a, BPoint b, BPoint c, pattern p = B_SOLID_HIGH);
	void FillTriangle(BPoint a, BPoint b, BPoint c, pattern p = B_SOLID_HIGH);
	void DrawString(const char* string);
	void DrawString(const char* string, BPoint where);
	void DrawString(const char* string, int32 length, BPoint where);
	void DrawBitmap(const BBitmap* bitmap);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap, BRect destination);
	void DrawPicture(const BPicture* picture);
	void DrawPicture(const BPicture* picture, BPoint where);

	// Recording: between the two calls the view's drawing goes into `picture`
	// instead of the screen.
	void BeginPicture(BPicture* picture);
	BPicture* EndPicture();

	void Invalidate();
	void Invalidate(BRect rect);
	void Flush() const {}

	// Mouse.
	// With B_POINTER_EVENTS, every mouse event goes to this view until the
	// buttons are released (asked for in MouseDown, it holds for that press).
	void SetMouseEventMask(uint32 mask, uint32 options = 0);
	uint32 EventMask() const { return fEventMask; }
	// A rubber band over the view from `startRect` while the mouse moves: with
	// B_TRACK_RECT_CORNER its far corner follows the pointer, with
	// B_TRACK_WHOLE_RECT the whole rectangle does. Ends with EndRectTracking.
	void BeginRectTracking(BRect startRect, uint32 style = B_TRACK_WHOLE_RECT);
	void EndRectTracking();

	// The widget behind the view; the window places it.
	QWidget* Widget() const;

	// Whether files dragged from the desktop may be dropped on the view: they
	// arrive at its MessageReceived as a B_SIMPLE_DATA message whose "refs"
	// name them. Off at first.
	void SetAcceptsDroppedFiles(bool accepts);

protected:
	// For controls backed by a Qt widget: it fills the view and takes its events.
	void SetContentWidget(QWidget* content);
	QWidget* ContentWidget() const { return fContent; }

private:
	friend class BWindow;
	friend class ViewWidget;
	friend class ViewPainter;
	friend class WindowWidget;
	friend class BPrintJob;
	friend class ShapeStamps;

	void _Init(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	void _SetWindow(BWindow* window);
	void _CallAttached();
	void _CallAllAttached();
	void _CallDetached();
	void _ApplyGeometry();
	void _ParentResized(float dw, float dh);
	void _Paint(QPainter* target);
	void _RenderBacking();
	void _ApplyFocusPolicy();
	// Events of the toolkit widget, in the widget's pixels.
	void _MouseEvent(int kind, BPoint where, uint32 buttons, int32 clicks, uint32 transit);
	void _WheelEvent(float dx, float dy);
	void _KeyEvent(const char* bytes, int32 numBytes);

	std::string fViewName;
	BRect fFrame;
	BPoint fOrigin;
	uint32 fResizingMode;
	uint32 fFlags;
	BView* fParent = nullptr;
	std::vector<BView*> fChildren;
	BWindow* fWindow = nullptr;

	rgb_color fHighColor{0, 0, 0, 255};
	rgb_color fLowColor{255, 255, 255, 255};
	rgb_color fViewColor{255, 255, 255, 255};
	float fPenSize = 1;
	BPoint fPenLocation;
	drawing_mode fDrawingMode = B_OP_COPY;
	BFont fFont;

	uint32 fEventMask = 0;
	uint32 fEventOptions = 0;
	uint32 fLastButtons = 0;
	bool fHidden = false;

	ViewWidget* fWidget = nullptr;
	QWidget* fContent = nullptr;
	std::unique_ptr<QImage> fBacking;
	bool fNeedsDraw = true;
	// The painter Draw or a picture recording draws with; null between them.
	QPainter* fPainter = nullptr;
	BPicture* fRecording = nullptr;
	QPainter* fRecordingPainter = nullptr;
	QPainter* fSavedPainter = nullptr;
};
