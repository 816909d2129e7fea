// Holds the lock of a view's window for a scope. A view in no window has
// nothing to lock and counts as locked.
#pragma once

#include "BView.h"
#include "BWindow.h"

class WindowLock
{
public:
	explicit WindowLock(const BView* view) : fWindow(view->Window())
	{
		fLocked = fWindow == nullptr || fWindow->Lock();
	}
	~WindowLock()
	{
		if (fWindow != nullptr && fLocked)
			fWindow->Unlock();
	}
	WindowLock(const WindowLock&) = delete;
	WindowLock& operator=(const WindowLock&) = delete;

	bool IsLocked() const { return fLocked; }

private:
	BWindow* fWindow;
	bool fLocked;
};
