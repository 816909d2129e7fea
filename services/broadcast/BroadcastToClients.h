// BroadcastToClients: the one way the suite's programs send to each other.
#pragma once

#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/Clock.h"
#include "platform/support/BMessage.h"

// How long a broadcast waits for one receiver to take a message (connect,
// write, receipt) before it gives up on that receiver. Receivers are served at
// the same time, so however many of them are stuck, a broadcast costs at most
// this long.
constexpr bigtime_t kBroadcastPeerTimeout = 5'000'000;

// Sends `message` to every running program whose signature contains
// `pattern` (a plain, case-sensitive substring) and deletes it, also when
// nothing matched. Failed sends are skipped silently.
void BroadcastToClients(const char* pattern, BMessage* message);

// A receiver that did not take what was broadcast to it in time, and why:
// B_DELIVERED_LATE when it has the message it was late with (and none after
// it), any other status when it never gets the message that failed.
struct BroadcastFailure
{
	team_id team;
	std::string signature;
	status_t status;
};

// Sends every one of `messages`, in order, to every running program whose
// signature contains `pattern`; the caller keeps the messages. Each receiver
// gets them in the order given; one that fails a message gets none of the
// later ones. The receivers that did not take them all, one entry each.
std::vector<BroadcastFailure> BroadcastToClients(const char* pattern,
                                                 const std::vector<const BMessage*>& messages);
