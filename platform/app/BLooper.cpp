// BLooper: the queue, its dispatch on the GUI thread, the lock, and the table
// of live loopers that messengers address by token.
#include "platform/app/BLooper.h"

#include <algorithm>
#include <cassert>
#include <map>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include "platform/app/LooperDispatcher.h"

namespace {

// Queues messages for each looper and hands them out one at a time on the Qt GUI thread. A post
// stores an owned message and asks the dispatcher for a wake event; that event takes the front
// entry, locks the looper, calls DispatchMessage and deletes the message unless it was detached.
// While entries remain, another wake is requested. Nothing is dispatched before Run, and a Quit
// made inside a handler deletes the looper only after that handler has returned. A shared table
// maps tokens to live loopers.
const QEvent::Type kWakeEvent = QEvent::Type(QEvent::User + 0x5156);

// Live loopers by token; the mutex also keeps a looper from being destroyed
// while another thread queues a message on it.
std::mutex sRegistryLock;
std::map<int32, BLooper*> sLoopers;
// Tokens only grow, so walking the map by key visits loopers in creation order.
int32 sNextToken = 1;

} // namespace

void LooperDispatcher::Wake()
{
	// At most one wake event is pending: ten posts in a row queue one Qt event, and the flag stays
	// set until that event arrives.
	if (fWakePending.exchange(true))
		return;
	QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

bool LooperDispatcher::event(QEvent* event)
{
	if (event->type() != kWakeEvent)
		return QObject::event(event);
	// Cleared before dispatching, so that a message posted by the running handler can ask for a
	// new event.
	fWakePending = false;
	fLooper->_DispatchQueued();
	return true;
}

BLooper::BLooper(const char* name) : BHandler(name), fDispatcher(new LooperDispatcher(this))
{
	// The queue is always dispatched on the GUI thread, whoever builds the looper.
	if (QCoreApplication* app = QCoreApplication::instance())
		fDispatcher->moveToThread(app->thread());
	std::lock_guard<std::mutex> registry(sRegistryLock);
	fToken = sNextToken++;
	sLoopers[fToken] = this;
	// A looper counts as its own looper, which lets PostOwnedMessage accept it as a target with
	// the same test as for added handlers.
	fLooper = this;
}

BLooper::~BLooper()
{
	{
		// Leaving the table comes first: it waits for a PostToToken in progress and makes later
		// ones fail, before the queue is emptied below.
		std::lock_guard<std::mutex> registry(sRegistryLock);
		sLoopers.erase(fToken);
	}
	{
		std::lock_guard<std::mutex> handlers(fHandlersLock);
		for (BHandler* handler : fHandlers) {
			handler->fLooper = nullptr;
			if (handler->fNextHandler == this)
				handler->fNextHandler = nullptr;
		}
	}
	std::lock_guard<std::mutex> queue(fQueueLock);
	for (const Queued& queued : fQueue)
		delete queued.message;
	fQueue.clear();
	// ~BHandler runs after this and must find no looper to remove itself from.
	fLooper = nullptr;
}

thread_id BLooper::Run()
{
	fRunning = true;
	_Wake();
	return thread_id(fToken);
}

void BLooper::Quit()
{
	// From here PostOwnedMessage refuses messages, and with fRunning false a wake event already on
	// its way dispatches nothing.
	fQuitting = true;
	fRunning = false;
	fDeleteWhenIdle = true;
	// Inside a handler the depth is at least 1, so the deletion is left to _DispatchOne, which
	// still uses the looper's fields after the handler returns.
	if (fDispatchDepth == 0)
		_UnlockAndDelete();
}

void BLooper::_UnlockAndDelete()
{
	// A mutex must not be destroyed while held. CountLocks gives 0 once this thread no longer owns
	// the lock, which ends the loop.
	while (CountLocks() > 0)
		Unlock();
	delete this;
}

bool BLooper::QuitRequested()
{
	return true;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* target)
{
	if (target == this && message->what == B_QUIT_REQUESTED) {
		if (QuitRequested())
			Quit();
		return;
	}
	target->MessageReceived(message);
}

status_t BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, this);
}

status_t BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, this);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* target, BHandler* /*replyTo*/)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	return PostOwnedMessage(new BMessage(*message), target);
}

// Ownership passes even on failure: each refusal deletes the message, so the caller must not touch
// it after the call.
status_t BLooper::PostOwnedMessage(BMessage* message, BHandler* target)
{
	if (target == nullptr)
		target = this;
	bool ours = false;
	{
		std::lock_guard<std::mutex> handlers(fHandlersLock);
		ours = target->fLooper == this;
	}
	if (!ours) {
		delete message;
		return B_MISMATCHED_VALUES;
	}
	if (fQuitting) {
		delete message;
		return B_BAD_PORT_ID;
	}
	{
		std::lock_guard<std::mutex> queue(fQueueLock);
		fQueue.push_back({message, target});
	}
	_Wake();
	return B_OK;
}

BMessage* BLooper::DetachCurrentMessage()
{
	// A second call for the same message returns nullptr, so that it cannot get two owners.
	if (fCurrentMessage == nullptr || fCurrentDetached)
		return nullptr;
	fCurrentDetached = true;
	return fCurrentMessage;
}

void BLooper::AddHandler(BHandler* handler)
{
	assert(handler != nullptr && "adding no handler");
	if (handler->fLooper == this)
		return;
	// The old looper is left before this one's fHandlersLock is taken. RemoveHandler also clears a
	// next handler that was the old looper, so the default below can be set; a next handler chosen
	// by the caller is kept.
	if (handler->fLooper != nullptr)
		handler->fLooper->RemoveHandler(handler);
	std::lock_guard<std::mutex> handlers(fHandlersLock);
	handler->fLooper = this;
	if (handler->fNextHandler == nullptr)
		handler->fNextHandler = this;
	fHandlers.push_back(handler);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
	std::lock_guard<std::mutex> handlers(fHandlersLock);
	auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
	if (found == fHandlers.end())
		return false;
	fHandlers.erase(found);
	handler->fLooper = nullptr;
	if (handler->fNextHandler == this)
		handler->fNextHandler = nullptr;
	// Messages still queued for it are dropped when they come up.
	return true;
}

BHandler* BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= CountHandlers())
		return nullptr;
	return fHandlers[size_t(index)];
}

bool BLooper::Lock()
{
	fLock.lock();
	fOwner = std::this_thread::get_id();
	++fLockCount;
	return true;
}

void BLooper::Unlock()
{
	assert(IsLocked() && "unlocking a looper the thread does not hold");
	// The owner is cleared before the mutex is released; afterwards another thread could already
	// have stored its id, and this would wipe it. After two Locks, the first Unlock takes the
	// count from 2 to 1 and keeps the owner.
	if (--fLockCount == 0)
		fOwner = std::thread::id();
	fLock.unlock();
}

bool BLooper::IsLocked() const
{
	// Needs no lock: a thread's own id is stored only by that thread, so the comparison cannot
	// change under it.
	return fOwner.load() == std::this_thread::get_id();
}

int32 BLooper::CountLocks() const
{
	return IsLocked() ? fLockCount : 0;
}

int32 BLooper::CountQueuedMessages() const
{
	std::lock_guard<std::mutex> queue(fQueueLock);
	return int32(fQueue.size());
}

bool BLooper::LockLooperForToken(int32 token, BLooper** looper)
{
	// try_lock under the registry lock, so the looper cannot vanish between
	// finding and locking it, and the GUI thread is never waited for while the
	// registry is held.
	for (;;) {
		{
			std::lock_guard<std::mutex> registry(sRegistryLock);
			auto found = sLoopers.find(token);
			if (found == sLoopers.end())
				return false;
			BLooper* candidate = found->second;
			// Also succeeds when this thread already holds the lock, as it is recursive. On
			// success the caller owes one Unlock.
			if (candidate->fLock.try_lock()) {
				candidate->fOwner = std::this_thread::get_id();
				++candidate->fLockCount;
				*looper = candidate;
				return true;
			}
		}
		std::this_thread::yield();
	}
}

status_t BLooper::PostToToken(int32 token, BMessage* message, BHandler* target)
{
	// Held until the message is queued, so ~BLooper cannot get past its first step meanwhile.
	std::lock_guard<std::mutex> registry(sRegistryLock);
	auto found = sLoopers.find(token);
	if (found == sLoopers.end()) {
		delete message;
		return B_BAD_PORT_ID;
	}
	BLooper* looper = found->second;
	// Compares pointers only, so a handler that has been removed is refused before
	// PostOwnedMessage reads its fLooper.
	if (target != nullptr && target != looper && !looper->_HasHandler(target)) {
		delete message;
		return B_MISMATCHED_VALUES;
	}
	return looper->PostOwnedMessage(message, target);
}

bool BLooper::_HasHandler(const BHandler* handler) const
{
	std::lock_guard<std::mutex> handlers(fHandlersLock);
	return std::find(fHandlers.begin(), fHandlers.end(), handler) != fHandlers.end();
}

BLooper* BLooper::_LooperForToken(int32 token)
{
	std::lock_guard<std::mutex> registry(sRegistryLock);
	auto found = sLoopers.find(token);
	return found != sLoopers.end() ? found->second : nullptr;
}

std::vector<BLooper*> BLooper::_AllLoopers()
{
	std::lock_guard<std::mutex> registry(sRegistryLock);
	std::vector<BLooper*> loopers;
	for (const auto& entry : sLoopers)
		loopers.push_back(entry.second);
	return loopers;
}

std::vector<int32> BLooper::_AllTokens()
{
	std::lock_guard<std::mutex> registry(sRegistryLock);
	std::vector<int32> tokens;
	for (const auto& entry : sLoopers)
		tokens.push_back(entry.first);
	return tokens;
}

void BLooper::_Wake()
{
	if (fRunning)
		fDispatcher->Wake();
}

bool BLooper::_TakeNext(Queued* next)
{
	std::lock_guard<std::mutex> queue(fQueueLock);
	if (fQueue.empty())
		return false;
	*next = fQueue.front();
	fQueue.pop_front();
	return true;
}

void BLooper::_DispatchQueued()
{
	// One message per wake-up, so that other loopers and Qt's own events
	// (painting) take turns with a long queue.
	if (fDispatchDepth > 0 || !fRunning)
		return;
	Queued next;
	if (!_TakeNext(&next))
		return;
	_DispatchOne(next);
}

void BLooper::_DispatchOne(const Queued& queued)
{
	Lock();
	// The target may have been removed since the post, so its pointer is only compared here; if it
	// is not found, the message is deleted without being dispatched.
	bool targetAlive = queued.target == this || std::find(fHandlers.begin(), fHandlers.end(),
	                                                      queued.target) != fHandlers.end();
	BMessage* previous = fCurrentMessage;
	bool previousDetached = fCurrentDetached;
	fCurrentMessage = queued.message;
	fCurrentDetached = false;
	++fDispatchDepth;
	if (targetAlive)
		DispatchMessage(queued.message, queued.target);
	--fDispatchDepth;
	if (!fCurrentDetached)
		delete queued.message;
	fCurrentMessage = previous;
	fCurrentDetached = previousDetached;

	// Checked after the message is disposed of, since nothing of the looper may be touched once it
	// is deleted.
	if (fDeleteWhenIdle && fDispatchDepth == 0) {
		_UnlockAndDelete();
		return;
	}
	Unlock();
	// Wake events that arrived in a nested event loop were used up without dispatching, so waiting
	// messages need a fresh one.
	if (CountQueuedMessages() > 0)
		_Wake();
}
