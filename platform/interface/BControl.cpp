// Controls: label, value, enabled state and invocation.
#include "platform/interface/BControl.h"

#include <QWidget>

#include "platform/interface/BWindow.h"

// Keeps the state that controls share and turns an invocation into a message. The setters store
// the new state before calling Invalidate(), and SetValue() and SetEnabled() return early when
// nothing changes. Invoke() adds its fields to a copy, so the control's own message can be sent
// again and again.
BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, nullptr),
      fLabel(label != nullptr ? label : ""), fHasLabel(label != nullptr)
{
}

void BControl::AttachedToWindow()
{
	if (Parent() != nullptr) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	// A target chosen before attaching is kept.
	if (!HasTarget() && Window() != nullptr)
		SetTarget(Window());
	BView::AttachedToWindow();
}

void BControl::SetLabel(const char* label)
{
	fLabel = label != nullptr ? label : "";
	// Lets Label() tell a null label from an empty one.
	fHasLabel = label != nullptr;
	Invalidate();
}

void BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

void BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (ContentWidget() != nullptr)
		ContentWidget()->setEnabled(enabled);
	Invalidate();
}

status_t BControl::Invoke(BMessage* message)
{
	BMessage copy;
	if (!_StampedCopy(message, &copy))
		return B_BAD_VALUE;
	copy.AddString("source", Name());
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}
