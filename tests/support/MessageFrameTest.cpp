// The receiving end of the wire: messages come out whole however the bytes
// are cut, anything else is refused with a reason, and memory follows what
// really arrived rather than what the length announces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/support/MessageFrame.h"
#include "tests/common/MessageFiles.h"

namespace {

// Feeds a MessageFrame the way a receiver does: ask Space for room, copy bytes in, tell Received
// how many came, and take a message when one is complete. Framed puts the length in front of a
// flattened message, and Receive runs the loop over a string in small pieces, noting each what
// until the end or the first refusal.
struct SReceived
{
	std::vector<uint32> whats;
	std::string refusal;
};

// Feeds `stream` in pieces of at most `piece` bytes.
SReceived Receive(const std::string& stream, size_t piece)
{
	SReceived received;
	MessageFrame frame;
	for (size_t taken = 0; taken < stream.size();) {
		size_t room = 0;
		char* space = frame.Space(&room);
		// Space may offer less than a piece, in which case the next turn brings the rest.
		size_t got = std::min({room, piece, stream.size() - taken});
		memcpy(space, stream.data() + taken, got);
		taken += got;
		BMessage* message = nullptr;
		if (frame.Received(got, &message, &received.refusal) != B_OK)
			break;
		if (message != nullptr)
			received.whats.push_back(message->what);
		// Received hands the message over to its caller; deleting null does nothing.
		delete message;
	}
	return received;
}

std::string Framed(const BMessage& message)
{
	std::string flat = FlatBytes(message);
	return WithLength(uint32(flat.size()), flat);
}

} // namespace

TEST(MessageFrameTest, MessagesComeOutWholeInOrderHoweverTheBytesAreCut)
{
	BMessage first('QVda');
	first.AddString("name", "a set");
	BMessage second('Mmrk');
	second.AddInt32("count", 3);
	std::string stream = Framed(first) + Framed(second);
	// Pieces of 1 and 3 split even the 4-byte length, and the last size leaves the cutting to the
	// frame's own room.
	for (size_t piece : {size_t(1), size_t(3), size_t(7), stream.size()}) {
		SCOPED_TRACE(piece);
		SReceived received = Receive(stream, piece);
		EXPECT_EQ(received.whats, (std::vector<uint32>{'QVda', 'Mmrk'}));
		EXPECT_EQ(received.refusal, "");
	}
}

TEST(MessageFrameTest, WhatIsNoMessageIsRefusedWithTheReason)
{
	std::string good = Framed(BMessage('Mmrk'));
	struct Case
	{
		const char* name;
		std::string stream;
		const char* reason;
	};
	const Case cases[] = {
	    {"an empty message", WithLength(0, ""), "bytes that are not a message"},
	    {"over the limit", WithLength(MessageFrame::kMaxMessageSize + 1, "x"), "over 1 GiB"},
	    {"not a flattened message", WithLength(12, "hello, world"), "not a message ("},
	    {"a good message, then garbage", good + WithLength(4, "junk"), "not a message ("},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SReceived received = Receive(c.stream, 5);
		EXPECT_NE(received.refusal.find(c.reason), std::string::npos) << received.refusal;
		// Only the last stream is longer than the good one it begins with, and that first message
		// must come out before the garbage is refused.
		EXPECT_EQ(received.whats.size(), c.stream.size() > good.size() ? 1u : 0u);
	}
}

TEST(MessageFrameTest, ALargeAnnouncedMessageCostsOnlyWhatArrived)
{
	MessageFrame frame;
	std::string header = WithLength(MessageFrame::kMaxMessageSize, "");
	size_t room = 0;
	memcpy(frame.Space(&room), header.data(), 4);
	BMessage* message = nullptr;
	std::string whyNot;
	ASSERT_EQ(frame.Received(4, &message, &whyNot), B_OK);
	size_t arrived = 0;
	for (int step = 0; step < 6; step++) {
		char* space = frame.Space(&room);
		ASSERT_NE(space, nullptr);
		// Room is bounded by what has arrived, or 64 KiB at the start, so six steps take at most
		// 64 + 64 + 128 + 256 + 512 + 1024 KiB, 2 MiB in all.
		EXPECT_LE(room, std::max<size_t>(arrived, 64 * 1024)) << step;
		memset(space, 0, room);
		ASSERT_EQ(frame.Received(room, &message, &whyNot), B_OK);
		arrived += room;
	}
	EXPECT_TRUE(frame.InsideMessage());
}
