// MessageFrame: the receiving end of the wire between the suite's programs. A
// message crosses as a 4-byte little-endian length and that many bytes of
// flattened message. The bytes are received straight into the frame's buffer,
// which grows as they arrive, so a peer that announces a large message costs
// only what it really sent, and which the message then takes as its own.
#pragma once

#include <string>

#include "platform/support/BMessage.h"

class MessageFrame
{
public:
	// The largest message that crosses; a longer one is refused on both ends.
	static constexpr uint32 kMaxMessageSize = 1u << 30;

	MessageFrame() = default;
	~MessageFrame();
	MessageFrame(const MessageFrame&) = delete;
	MessageFrame& operator=(const MessageFrame&) = delete;

	// Where the next bytes received go, and how many may come there; nullptr
	// when no memory could be had for them.
	char* Space(size_t* room);
	// `got` bytes, at least one and at most the room, arrived at Space(). B_OK
	// to read on, with `*message` set to a whole message when they completed
	// one (the caller owns it) and else to nullptr. B_BAD_VALUE when the bytes
	// are no message or announce one over the limit; `whyNot` says which, and
	// the peer is to be disconnected.
	status_t Received(size_t got, BMessage** message, std::string* whyNot);
	// Some bytes of a message arrived, not all.
	bool InsideMessage() const { return fHeaderGot > 0; }

private:
	bool _Grow();
	void _Reset();

	uint8 fHeader[4] = {};
	size_t fHeaderGot = 0;
	uint32 fExpected = 0;
	char* fBody = nullptr;
	size_t fBodySize = 0;
	size_t fBodyGot = 0;
};
