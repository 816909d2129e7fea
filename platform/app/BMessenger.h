// BMessenger: an address a message can be sent to, either a handler of a
// looper in this program or the application of another running program.
//
// A local send queues a copy on the looper. A send to another program connects
// to its socket in the roster folder, writes the flattened message behind a
// 4-byte little-endian length, and waits for the receiver's one-byte receipt,
// so that messages from one sender arrive in the order they were sent.
#pragma once

#include <string>

#include "platform/app/AppDefs.h"
#include "platform/app/Clock.h"
#include "platform/support/BMessage.h"

class BHandler;
class BLooper;

class BMessenger
{
public:
	BMessenger() = default;
	// To `handler` in its looper, or to `looper` itself when `handler` is
	// nullptr. `result`: B_OK, B_BAD_VALUE, or B_MISMATCHED_VALUES when the
	// handler belongs to another looper.
	BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
	           status_t* result = nullptr);
	// To the application of the running program with `signature` (the most
	// recently registered one when several run), or of `team` when it is not
	// -1. This program's own application is addressed locally.
	BMessenger(const char* signature, team_id team = -1, status_t* result = nullptr);

	bool IsValid() const;
	bool IsTargetLocal() const { return fKind == kLocal; }
	team_id Team() const { return fTeam; }
	// The local target, or nullptr; `looper` receives its looper.
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;

	status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
	// Sends a copy; the caller keeps `message`. `timeout` bounds the whole
	// delivery to another program (connect, write, receipt); a local send
	// never waits. B_TIMED_OUT when the receiver did not take it in time
	// (and never will), B_DELIVERED_LATE when it took it whole but too late
	// to say so in time, B_BAD_PORT_ID when the target is gone, B_BAD_VALUE for a message over
	// the size limit.
	status_t SendMessage(const BMessage* message, BHandler* replyTo = nullptr,
	                     bigtime_t timeout = B_INFINITE_TIMEOUT) const;

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
	enum Kind
	{
		kNone,
		kLocal,
		kRemote
	};

	Kind fKind = kNone;
	team_id fTeam = -1;
	int32 fLooperToken = -1;
	BHandler* fHandler = nullptr;
	std::string fSocketPath;
};
