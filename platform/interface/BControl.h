// BControl: a view with a label, a 32-bit value, an enabled state and a
// message it sends when invoked. Attached to a window without a target, it
// targets that window.
#pragma once

#include <string>

#include "platform/interface/BInvoker.h"
#include "platform/interface/BView.h"

enum : int32
{
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1,
};

class BControl : public BView, public BInvoker
{
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
	         uint32 resizingMode, uint32 flags);

	void AttachedToWindow() override;

	virtual void SetLabel(const char* label);
	const char* Label() const { return fLabel.empty() && !fHasLabel ? nullptr : fLabel.c_str(); }
	virtual void SetValue(int32 value);
	int32 Value() const { return fValue; }
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }

	// Adds "when", "source" and "be:value" to a copy of the message and sends it.
	status_t Invoke(BMessage* message = nullptr) override;

private:
	std::string fLabel;
	bool fHasLabel;
	int32 fValue = 0;
	bool fEnabled = true;
};
