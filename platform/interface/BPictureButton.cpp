// Picture buttons: their pictures, the press and the toggle.
#include "platform/interface/BPictureButton.h"

// Draws one of up to four owned pictures, which _Shown picks from the value, the enabled state and
// the press. MouseDown starts a press, MouseMoved follows whether the pointer is inside, and
// MouseUp either drops the press or hands it to _Press, which the keys reach directly. fTracking
// marks a press in progress; without it moves and releases are ignored.
BPictureButton::BPictureButton(BRect frame, const char* name, const BPicture* off,
                               const BPicture* on, BMessage* message, uint32 behavior,
                               uint32 resizingMode, uint32 flags)
    : BControl(frame, name, nullptr, message, resizingMode, flags), fBehavior(behavior)
{
	_Copy(&fEnabledOff, off);
	_Copy(&fEnabledOn, on);
}

// Null empties the slot. The new copy is made before the old picture is freed, so the slot's own
// picture may be passed in.
void BPictureButton::_Copy(std::unique_ptr<BPicture>* slot, const BPicture* picture)
{
	if (picture == nullptr)
		slot->reset();
	else
		slot->reset(new BPicture(*picture));
}

void BPictureButton::SetEnabledOff(const BPicture* picture)
{
	_Copy(&fEnabledOff, picture);
	Invalidate();
}

void BPictureButton::SetEnabledOn(const BPicture* picture)
{
	_Copy(&fEnabledOn, picture);
	Invalidate();
}

void BPictureButton::SetDisabledOff(const BPicture* picture)
{
	_Copy(&fDisabledOff, picture);
	Invalidate();
}

void BPictureButton::SetDisabledOn(const BPicture* picture)
{
	_Copy(&fDisabledOn, picture);
	Invalidate();
}

const BPicture* BPictureButton::_Shown() const
{
	bool on = Value() != B_CONTROL_OFF;
	if (!IsEnabled()) {
		const BPicture* disabled = on ? fDisabledOn.get() : fDisabledOff.get();
		// Without a picture for the disabled state, the enabled one of the same value is shown.
		if (disabled != nullptr)
			return disabled;
	} else if (fPressedInside) {
		// The press previews its result: a two-state button that is on shows its off picture while
		// held.
		on = fBehavior == B_TWO_STATE_BUTTON ? !on : true;
	}
	return on ? fEnabledOn.get() : fEnabledOff.get();
}

void BPictureButton::Draw(BRect)
{
	DrawPicture(_Shown(), BPoint(0, 0));
}

void BPictureButton::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	SetMouseEventMask(B_POINTER_EVENTS);
	fTracking = true;
	fPressedInside = true;
	Invalidate();
}

void BPictureButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	// Only crossing the edge changes the picture, so other moves cause no redraw.
	if (!fTracking || Bounds().Contains(where) == fPressedInside)
		return;
	fPressedInside = !fPressedInside;
	Invalidate();
}

// A release outside the button takes the press back.
void BPictureButton::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	// The press ends before _Press changes the value; otherwise _Shown would invert the new value
	// and draw the old picture.
	fTracking = false;
	fPressedInside = false;
	// The button may have been disabled since the press began, so this is checked again.
	if (!Bounds().Contains(where) || !IsEnabled()) {
		Invalidate();
		return;
	}
	_Press();
}

void BPictureButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || (bytes[0] != B_SPACE && bytes[0] != B_ENTER) || !IsEnabled()) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	_Press();
}

void BPictureButton::_Press()
{
	// The value flips before Invoke, so the message goes out with the new state.
	if (fBehavior == B_TWO_STATE_BUTTON)
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
	Invalidate();
	Invoke();
}
