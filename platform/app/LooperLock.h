// LooperLock: holds a looper's lock (a window's, the application's) for a
// scope, and gives it back on every way out of it. No looper (a view in no
// window) has nothing to lock and counts as locked.
//
//   LooperLock lock(this);
//   if (!lock.IsLocked())
//       return;
#pragma once

#include "platform/app/BLooper.h"

class LooperLock
{
public:
	explicit LooperLock(BLooper* looper)
	    : fLooper(looper), fLocked(looper == nullptr || looper->Lock())
	{
	}
	~LooperLock() { Unlock(); }
	LooperLock(const LooperLock&) = delete;
	LooperLock& operator=(const LooperLock&) = delete;

	bool IsLocked() const { return fLocked; }

	// Gives the lock back before the scope ends (before the looper quits, or
	// before waiting on something that needs it); the end of the scope then
	// does nothing.
	void Unlock()
	{
		if (fLooper != nullptr && fLocked)
			fLooper->Unlock();
		fLocked = false;
		fLooper = nullptr;
	}

private:
	BLooper* fLooper;
	bool fLocked;
};
