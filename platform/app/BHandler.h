// BHandler: something that can be the target of a message. A handler belongs
// to at most one looper, which calls MessageReceived on the GUI thread.
#pragma once

#include <string>

#include "platform/support/BMessage.h"

class BLooper;

class BHandler
{
public:
	explicit BHandler(const char* name = nullptr);
	virtual ~BHandler();
	BHandler(const BHandler&) = delete;
	BHandler& operator=(const BHandler&) = delete;

	// The default passes the message on to the next handler, if any; a message
	// nobody handles is dropped.
	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const { return fLooper; }
	const char* Name() const { return fName.c_str(); }
	void SetName(const char* name);

	// Where MessageReceived hands what it does not understand; by default the
	// looper the handler was added to (none for the looper itself).
	BHandler* NextHandler() const { return fNextHandler; }
	void SetNextHandler(BHandler* handler) { fNextHandler = handler; }

	// Lock the looper the handler belongs to; false when it has none.
	bool LockLooper();
	void UnlockLooper();

private:
	friend class BLooper;

	std::string fName;
	BLooper* fLooper = nullptr;
	BHandler* fNextHandler = nullptr;
};
