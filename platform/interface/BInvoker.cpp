// Invokers: a message and where it goes.
#include "platform/interface/BInvoker.h"

#include "platform/app/BLooper.h"
#include "platform/app/Clock.h"

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
    : fMessage(message)
{
	// During construction this runs BInvoker's own SetTarget, not a subclass's override, and the
	// status is dropped; HasTarget tells afterwards whether the target is valid.
	SetTarget(handler, looper);
}

BInvoker::~BInvoker() = default;

status_t BInvoker::SetMessage(BMessage* message)
{
	fMessage.reset(message);
	return B_OK;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	status_t result = B_OK;
	// The messenger is replaced whatever the result, so a failed call does not keep the earlier
	// target.
	fMessenger = BMessenger(handler, looper, &result);
	return result;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	return B_OK;
}

BHandler* BInvoker::Target(BLooper** looper) const
{
	BLooper* found = nullptr;
	BHandler* target = fMessenger.Target(&found);
	if (looper != nullptr)
		*looper = found;
	return target;
}

status_t BInvoker::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = fMessage.get();
	if (message == nullptr)
		return B_BAD_VALUE;
	if (!fMessenger.IsValid())
		return B_BAD_PORT_ID;
	return fMessenger.SendMessage(message);
}

bool BInvoker::_StampedCopy(const BMessage* message, BMessage* copy) const
{
	if (message == nullptr)
		message = fMessage.get();
	if (message == nullptr)
		return false;
	*copy = *message;
	// The time goes into the copy, so the invoker's own message does not gather another "when"
	// with each invocation.
	copy->AddInt64("when", real_time_clock_usecs());
	return true;
}
