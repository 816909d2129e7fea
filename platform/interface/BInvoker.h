// BInvoker: a message and a target it is sent to when the owner is invoked
// (a button pressed, a colour picked).
#pragma once

#include <memory>

#include "platform/app/BMessenger.h"
#include "platform/support/BMessage.h"

class BHandler;
class BLooper;

class BInvoker
{
public:
	BInvoker() = default;
	// Takes ownership of `message`.
	BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
	virtual ~BInvoker();

	// Takes ownership of `message` (nullptr for none).
	virtual status_t SetMessage(BMessage* message);
	BMessage* Message() const { return fMessage.get(); }
	uint32 Command() const { return fMessage != nullptr ? fMessage->what : 0; }

	virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
	virtual status_t SetTarget(BMessenger messenger);
	bool IsTargetLocal() const { return fMessenger.IsTargetLocal(); }
	BHandler* Target(BLooper** looper = nullptr) const;
	BMessenger Messenger() const { return fMessenger; }
	bool HasTarget() const { return fMessenger.IsValid(); }

	// Sends a copy of `message`, or of the invoker's own when nullptr.
	virtual status_t Invoke(BMessage* message = nullptr);

protected:
	// For owners that add entries of their own before sending: a copy of
	// `message` (the invoker's own when nullptr) with "when" added; false when
	// there is no message.
	bool _StampedCopy(const BMessage* message, BMessage* copy) const;

private:
	std::unique_ptr<BMessage> fMessage;
	BMessenger fMessenger;
};
