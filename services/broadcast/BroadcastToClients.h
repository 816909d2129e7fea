// BroadcastToClients: the one way the suite's programs send to each other.
#pragma once

#include "BMessage.h"
#include "Clock.h"

// How long a broadcast waits for one receiver to take the message (connect,
// write, receipt) before it gives up on it and goes on with the others. A
// receiver that stopped reading costs the broadcast at most this long.
constexpr bigtime_t kBroadcastPeerTimeout = 5'000'000;

// Sends `message` to every running program whose signature contains
// `pattern` (a plain, case-sensitive substring), the most recently registered
// first, and deletes it, also when nothing matched. Failed sends are skipped
// silently.
void BroadcastToClients(const char* pattern, BMessage* message);
