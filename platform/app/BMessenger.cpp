// BMessenger: local targets by looper token, other programs by their roster
// socket.
#include "platform/app/BMessenger.h"

#include <csignal>
#include <unistd.h>

#include "platform/app/BApplication.h"
#include "platform/app/BLooper.h"
#include "platform/app/MessageWire.h"
#include "platform/app/RosterFolder.h"

// Resolves an address once, at construction, and uses it for later sends. A local address holds a
// looper token and a handler pointer, and goes through the looper table; a remote one holds a team
// and a socket path, and goes through MessageWire. A failed construction leaves the kind at kNone,
// which makes IsValid false and SendMessage return B_BAD_PORT_ID.
BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
	status_t status = B_OK;
	if (handler != nullptr) {
		if (handler->Looper() == nullptr)
			status = B_BAD_VALUE;
		else if (looper != nullptr && handler->Looper() != looper)
			status = B_MISMATCHED_VALUES;
		else
			looper = handler->Looper();
	} else if (looper == nullptr) {
		status = B_BAD_VALUE;
	}
	if (status == B_OK) {
		fKind = kLocal;
		fTeam = team_id(getpid());
		fLooperToken = looper->Token();
		fHandler = const_cast<BHandler*>(handler != nullptr ? handler : looper);
	}
	if (result != nullptr)
		*result = status;
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
{
	RosterEntry entry;
	bool found = team != -1
	                 ? RosterFolder::FindTeam(team, &entry)
	                 : signature != nullptr && RosterFolder::FindSignature(signature, &entry);
	// A team found by number must also carry the signature when both were given.
	if (found && signature != nullptr && entry.signature != signature)
		found = false;
	team_id self = team_id(getpid());
	// Without a roster entry, the program's own application still matches if neither argument
	// contradicts it, so an unregistered program can address itself by signature.
	bool ownApplication =
	    be_app != nullptr &&
	    (found ? entry.team == self
	           : (signature == nullptr || be_app->Signature() == std::string(signature)) &&
	                 (team == -1 || team == self));
	status_t status = B_OK;
	if (ownApplication) {
		*this = BMessenger(be_app);
	} else if (found) {
		fKind = kRemote;
		fTeam = entry.team;
		fSocketPath = entry.socketPath;
	} else {
		status = B_BAD_TEAM_ID;
	}
	if (result != nullptr)
		*result = status;
}

bool BMessenger::IsValid() const
{
	switch (fKind) {
	case kLocal:
		return BLooper::_LooperForToken(fLooperToken) != nullptr;
	case kRemote:
		// Signal 0 delivers nothing and only tests whether the process can be signalled.
		return kill(fTeam, 0) == 0;
	case kNone:
		break;
	}
	return false;
}

BHandler* BMessenger::Target(BLooper** looper) const
{
	BLooper* target = fKind == kLocal ? BLooper::_LooperForToken(fLooperToken) : nullptr;
	if (looper != nullptr)
		*looper = target;
	return target != nullptr ? fHandler : nullptr;
}

// On success the looper stays locked, and the caller has to unlock it.
bool BMessenger::LockTarget() const
{
	BLooper* looper = nullptr;
	return fKind == kLocal && BLooper::LockLooperForToken(fLooperToken, &looper);
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(const BMessage* message, BHandler*, bigtime_t timeout) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	switch (fKind) {
	case kLocal: {
		BLooper* looper = BLooper::_LooperForToken(fLooperToken);
		// The looper itself is passed as nullptr. If it is already gone, the lookup gives nullptr,
		// and PostToToken then fails on the token and frees the copy.
		BHandler* target = fHandler == looper ? nullptr : fHandler;
		return BLooper::PostToToken(fLooperToken, new BMessage(*message), target);
	}
	case kRemote:
		return MessageWire::Send(fSocketPath, *message, timeout);
	case kNone:
		break;
	}
	return B_BAD_PORT_ID;
}

// Messengers made from a looper alone or from the same looper as handler are equal, as both store
// it in fHandler. The token separates a later looper at the same address.
bool BMessenger::operator==(const BMessenger& other) const
{
	return fKind == other.fKind && fTeam == other.fTeam && fLooperToken == other.fLooperToken &&
	       fHandler == other.fHandler && fSocketPath == other.fSocketPath;
}
