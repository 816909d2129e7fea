// BWindow: a top-level window that is also a looper. Its views sit under one
// top view that fills the window; the window dispatches their mouse and key
// events as messages, so a view's hooks run with the window locked and
// CurrentMessage() holds the event ("where", "buttons", "modifiers", "clicks").
//
// The frame is the content area in screen coordinates, inclusive: a window of
// frame (100, 100, 150, 150) shows 51 x 51 pixels of content at (100, 100).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/BRect.h"

class BButton;
class BView;
class QWidget;
class WindowWidget;

// Messages of the interface kit.
enum : uint32
{
	B_MOUSE_DOWN = '_MDN',
	B_MOUSE_UP = '_MUP',
	B_MOUSE_MOVED = '_MMV',
	B_MOUSE_WHEEL_CHANGED = '_MWC',
	B_KEY_DOWN = '_KYD',
	B_WINDOW_RESIZED = '_WRS',
	B_WINDOW_MOVED = '_WMV',
	B_WINDOW_ACTIVATED = '_ACT',
	B_CONTROL_INVOKED = '_CIV',
};

constexpr uint32 B_CURRENT_WORKSPACE = 0;

class BWindow : public BLooper
{
public:
	BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	~BWindow() override;

	// Hides the window, stops its loop and deletes it.
	void Quit() override;
	bool QuitRequested() override;
	void DispatchMessage(BMessage* message, BHandler* target) override;
	void MessageReceived(BMessage* message) override;

	// Hooks.
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void FrameMoved(BPoint newPosition);
	// Before a menu of the window's opens.
	virtual void MenusBeginning();
	virtual void WindowActivated(bool active);

	// Shows the window; the first Show starts its message loop.
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	void Activate(bool active = true);
	bool IsActive() const;

	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* CurrentFocus() const;
	// Return in any view but a button or a choice presses the default button.
	void SetDefaultButton(BButton* button);
	// The command key (Ctrl) with `key` and `modifiers` (B_SHIFT_KEY) posts a
	// copy of `message` (owned by the window) to the window, wherever the
	// focus is in it; for keys that no menu item shows.
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	BButton* DefaultButton() const { return fDefaultButton; }

	void SetTitle(const char* title);
	const char* Title() const { return fTitle.c_str(); }
	window_look Look() const { return fLook; }
	window_feel Feel() const { return fFeel; }
	uint32 Flags() const { return fFlags; }

	BRect Frame() const { return fFrame; }
	BRect Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }
	void MoveTo(BPoint where);
	void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
	void MoveBy(float dx, float dy) { MoveTo(fFrame.left + dx, fFrame.top + dy); }
	void ResizeTo(float width, float height);
	void ResizeBy(float dw, float dh) { ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh); }
	void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

	// Draws every view that needs it now.
	void UpdateIfNeeded();

	// The toolkit window, for tests and the kit.
	QWidget* Widget() const;
	BView* TopView() const { return fTopView; }

private:
	friend class WindowWidget;
	friend class BView;

	void _Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags);
	void _ApplyFlags();
	void _ApplySizeLimits();
	void _WidgetResized(int width, int height);
	void _WidgetMoved(int x, int y);
	void _CloseRequested();
	// Hands a mouse or key event to `view`: queued when the loop runs, else at once.
	void _DeliverEvent(BMessage* message, BView* view);
	// The keys the window takes before the focused view: Control+W closes it as
	// its close box does, and so does Escape with B_CLOSE_ON_ESCAPE; Return
	// goes to the default button.
	bool _HandleWindowKey(const BMessage* message, BView* view);

	std::string fTitle;
	window_look fLook;
	window_feel fFeel;
	uint32 fFlags;
	BRect fFrame;
	float fMinWidth = 0, fMaxWidth = 32768, fMinHeight = 0, fMaxHeight = 32768;
	WindowWidget* fWidget = nullptr;
	BView* fTopView = nullptr;
	BButton* fDefaultButton = nullptr;
	std::vector<std::unique_ptr<BMessage>> fShortcuts;
	bool fShownOnce = false;
	bool fQuitting = false;
	bool fApplyingGeometry = false;
};
