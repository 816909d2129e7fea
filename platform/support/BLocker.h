// A recursive lock, and the scoped guard that takes it.
#pragma once

#include <atomic>
#include <mutex>

#include "SupportDefs.h"

class BLocker
{
public:
	explicit BLocker(const char* name = nullptr) : fName(name) {}

	bool Lock()
	{
		fMutex.lock();
		++fCount;
		return true;
	}
	void Unlock()
	{
		--fCount;
		fMutex.unlock();
	}
	// True when some thread holds the lock (the count is only read, never trusted
	// for ownership).
	bool IsLocked() const { return fCount > 0; }
	const char* Name() const { return fName; }

private:
	std::recursive_mutex fMutex;
	std::atomic<int32> fCount{0};
	const char* fName;
};

// Takes any object with Lock() and Unlock() for the length of a scope.
template <typename Lockable> class BAutolockT
{
public:
	explicit BAutolockT(Lockable& lockable) : fLockable(&lockable), fLocked(lockable.Lock()) {}
	explicit BAutolockT(Lockable* lockable)
		: fLockable(lockable), fLocked(lockable != nullptr && lockable->Lock())
	{
	}
	~BAutolockT()
	{
		if (fLocked)
			fLockable->Unlock();
	}
	BAutolockT(const BAutolockT&) = delete;
	BAutolockT& operator=(const BAutolockT&) = delete;

	bool IsLocked() const { return fLocked; }

private:
	Lockable* fLockable;
	bool fLocked;
};

typedef BAutolockT<BLocker> BAutolock;
