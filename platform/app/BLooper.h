// BLooper: a handler with its own message queue. Every looper's queue is
// dispatched on the one Qt GUI thread; a looper whose handler is running is
// never re-entered, so messages that arrive for it while its handler runs a
// nested event loop (a modal alert) wait until the handler returns.
//
// Lock() is a real recursive lock that any thread may take; the looper holds it
// while it dispatches a message.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BHandler.h"

class LooperDispatcher;

class BLooper : public BHandler
{
public:
	explicit BLooper(const char* name = nullptr);
	~BLooper() override;

	// Starts dispatching the queue (messages posted earlier wait until then).
	// Windows call it when they are first shown. Returns an id, never 0.
	virtual thread_id Run();
	// Stops dispatching and deletes the looper: immediately when no handler of
	// it is running, otherwise as soon as the running one returns. Call it with
	// the looper locked, as the framework's rules ask; the lock goes with it.
	// BApplication overrides it to end its event loop instead.
	virtual void Quit();
	// Asked when B_QUIT_REQUESTED arrives for the looper itself; true lets it
	// quit. The default agrees.
	virtual bool QuitRequested();

	// Hands one message to its target: B_QUIT_REQUESTED for the looper goes to
	// QuitRequested (and Quit when it agrees), everything else to the target's
	// MessageReceived. Subclasses route their own system messages here.
	virtual void DispatchMessage(BMessage* message, BHandler* target);

	// Posting copies the message; the caller keeps its own. A target of nullptr
	// means the looper itself; the target must belong to this looper.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(BMessage* message, BHandler* target, BHandler* replyTo = nullptr);
	// Takes ownership of `message` instead of copying it.
	status_t PostOwnedMessage(BMessage* message, BHandler* target = nullptr);

	// The message being dispatched, or nullptr outside a handler. The looper
	// deletes it when the handler returns unless it was detached, in which case
	// the caller owns it.
	BMessage* CurrentMessage() const { return fCurrentMessage; }
	BMessage* DetachCurrentMessage();

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const { return int32(fHandlers.size()); }
	BHandler* HandlerAt(int32 index) const;

	bool Lock();
	void Unlock();
	// True when the calling thread holds the lock.
	bool IsLocked() const;
	// How many times the calling thread holds it.
	int32 CountLocks() const;

	bool IsRunning() const { return fRunning; }
	// Messages waiting in the queue.
	int32 CountQueuedMessages() const;

	// Every looper still alive, for messengers; `token` tells a looper apart
	// from a later one at the same address.
	int32 Token() const { return fToken; }
	// Finds the looper for `token` and locks it; false when it is gone.
	static bool LockLooperForToken(int32 token, BLooper** looper);
	// Queues `message` (ownership passes) for the looper `token`, from any
	// thread; B_BAD_PORT_ID when that looper is gone or quitting.
	static status_t PostToToken(int32 token, BMessage* message, BHandler* target);

protected:
	// Every live looper, in creation order.
	static std::vector<BLooper*> _AllLoopers();
	static std::vector<int32> _AllTokens();
	bool IsQuitting() const { return fQuitting; }
	// Refuses further posts without deleting the looper.
	void _MarkQuitting() { fQuitting = true; }

private:
	// Dispatches the next queued message unless a handler of this looper is
	// running (it is woken again when that handler returns).
	void _DispatchQueued();

	friend class LooperDispatcher;
	friend class BMessenger;
	struct Queued
	{
		BMessage* message;
		BHandler* target;
	};

	static BLooper* _LooperForToken(int32 token);
	// The one way a looper ends: every lock the thread holds is released and
	// the looper deleted. Kept out of line: inlined through Quit into a
	// dispatch, it would let the optimiser see a deletion followed by the
	// dispatch's own bookkeeping, a path Quit never takes while a handler runs
	// (and warn of a use after free).
	[[gnu::noinline]] void _UnlockAndDelete();
	void _Wake();
	bool _TakeNext(Queued* next);
	void _DispatchOne(const Queued& queued);

	// Is `handler` one of this looper's, asked from any thread.
	bool _HasHandler(const BHandler* handler) const;

	// The handlers change on the thread that holds the looper's lock, but
	// messengers on other threads look a target up among them (and read its
	// looper) without that lock: the changes and those looks are made under
	// fHandlersLock.
	std::vector<BHandler*> fHandlers;
	mutable std::mutex fHandlersLock;
	mutable std::mutex fQueueLock;
	std::deque<Queued> fQueue;
	std::unique_ptr<LooperDispatcher> fDispatcher;

	std::recursive_mutex fLock;
	std::atomic<std::thread::id> fOwner{};
	int32 fLockCount = 0;

	BMessage* fCurrentMessage = nullptr;
	bool fCurrentDetached = false;
	int32 fDispatchDepth = 0;
	std::atomic<bool> fRunning{false};
	std::atomic<bool> fQuitting{false};
	bool fDeleteWhenIdle = false;
	int32 fToken;
};
