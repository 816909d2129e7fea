// BHandler: a named message target.
#include "platform/app/BHandler.h"

#include "platform/app/BLooper.h"

// Keeps a handler's name, its looper and the next handler that unhandled messages fall through to.
BHandler::BHandler(const char* name) : fName(name != nullptr ? name : "")
{
}

BHandler::~BHandler()
{
	if (fLooper != nullptr && fLooper != this)
		fLooper->RemoveHandler(this);
}

void BHandler::MessageReceived(BMessage* message)
{
	// A handler set as its own next handler would otherwise call itself without end.
	if (fNextHandler != nullptr && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}

void BHandler::SetName(const char* name)
{
	fName = name != nullptr ? name : "";
}

bool BHandler::LockLooper()
{
	return fLooper != nullptr && fLooper->Lock();
}

void BHandler::UnlockLooper()
{
	if (fLooper != nullptr)
		fLooper->Unlock();
}
