// BPictureButton: a button drawn with pictures instead of a label. A
// one-state button shows its on picture while pressed and sends its message
// on release; a two-state button flips its value on release and sends the
// message with the new value ("be:value"). Disabled, it shows the disabled
// picture of its state and ignores the mouse.
#pragma once

#include <memory>

#include "platform/interface/BControl.h"
#include "platform/interface/BPicture.h"

enum : uint32
{
	B_ONE_STATE_BUTTON,
	B_TWO_STATE_BUTTON,
};

class BPictureButton : public BControl
{
public:
	// Copies the pictures; the caller keeps its own.
	BPictureButton(BRect frame, const char* name, const BPicture* off, const BPicture* on,
	               BMessage* message, uint32 behavior = B_ONE_STATE_BUTTON,
	               uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

	// Each copies the picture.
	void SetEnabledOff(const BPicture* picture);
	void SetEnabledOn(const BPicture* picture);
	void SetDisabledOff(const BPicture* picture);
	void SetDisabledOn(const BPicture* picture);
	void SetBehavior(uint32 behavior) { fBehavior = behavior; }
	uint32 Behavior() const { return fBehavior; }

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	// Space, Return and Enter press the focused button as a click does.
	void KeyDown(const char* bytes, int32 numBytes) override;

private:
	static void _Copy(std::unique_ptr<BPicture>* slot, const BPicture* picture);
	// What a click does: a two-state button flips, then either sends its message.
	void _Press();
	// The picture for the state shown: on while a press would turn it on.
	const BPicture* _Shown() const;

	std::unique_ptr<BPicture> fEnabledOff;
	std::unique_ptr<BPicture> fEnabledOn;
	std::unique_ptr<BPicture> fDisabledOff;
	std::unique_ptr<BPicture> fDisabledOn;
	uint32 fBehavior;
	bool fTracking = false;
	bool fPressedInside = false;
};
