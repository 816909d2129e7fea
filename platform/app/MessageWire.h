// MessageWire: how a message crosses to another program. The sender writes a
// 4-byte little-endian length and the flattened message, its last byte only
// once the receiver has read all the others; the receiver answers one receipt
// byte once the message is queued on its application.
#pragma once

#include <string>

#include "platform/app/Clock.h"
#include "platform/support/BMessage.h"
#include "platform/support/MessageFrame.h"

class MessageWire
{
public:
	// The largest message that crosses; a longer one is refused on both ends.
	static constexpr uint32 kMaxMessageSize = MessageFrame::kMaxMessageSize;
	static constexpr char kReceipt = 'k';

	// Connects to the socket at `path`, sends, and waits for the receipt, all
	// within `timeout` (B_INFINITE_TIMEOUT waits for ever). B_OK;
	// B_BAD_PORT_ID when nobody listens there or the receiver hung up;
	// B_PERMISSION_DENIED when the listener is another user; B_BAD_VALUE for
	// a message over the limit. Out of time, B_TIMED_OUT when the receiver
	// never had the whole message (it is withdrawn: the receiver discards
	// the part it gets), B_DELIVERED_LATE when it had it but sent no receipt
	// in time (it is handled late). Never both.
	static status_t Send(const std::string& path, const BMessage& message, bigtime_t timeout);

	// True when a program listens at `path`: a connection is taken, or would
	// be once its full backlog drains. A socket file nobody accepts on (its
	// program died) is false.
	static bool IsAccepting(const std::string& path);

	// Fills `address` for a socket path; false when the path is too long.
	static bool MakeAddress(const std::string& path, void* address, unsigned* length);
};
