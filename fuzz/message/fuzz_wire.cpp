// The receiving end of the wire on any stream of bytes, received in pieces of
// any size: the first input byte chooses how the rest is cut. The same
// messages come out, and the stream ends the same way, however it is cut.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/support/BMessage.h"
#include "platform/support/MessageFormat.h"
#include "platform/support/MessageFrame.h"

namespace {

struct SOutcome
{
	std::vector<uint32> whats;
	bool refused = false;
	size_t taken = 0;
};

// Feeds `stream` in pieces of at most `piece(room)` bytes until it ends or the
// frame refuses it.
template <typename Piece> SOutcome Receive(const uint8_t* stream, size_t size, Piece piece)
{
	SOutcome outcome;
	MessageFrame frame;
	while (outcome.taken < size) {
		size_t room = 0;
		char* space = frame.Space(&room);
		if (space == nullptr || room == 0)
			__builtin_trap();
		size_t got = std::min(std::min(room, piece(room)), size - outcome.taken);
		memcpy(space, stream + outcome.taken, got);
		outcome.taken += got;
		BMessage* message = nullptr;
		std::string whyNot;
		if (frame.Received(got, &message, &whyNot) != B_OK) {
			if (whyNot.empty() || message != nullptr)
				__builtin_trap();
			outcome.refused = true;
			break;
		}
		if (message != nullptr) {
			outcome.whats.push_back(message->what);
			delete message;
		}
	}
	return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	message_format::gCheckHeaderChecksum = false;
	uint32_t state = data[0] | 0x100u;
	SOutcome whole = Receive(data + 1, size - 1, [](size_t room) { return room; });
	SOutcome cut = Receive(data + 1, size - 1, [&state](size_t room) {
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return 1 + state % std::min<size_t>(room, 97);
	});
	if (whole.whats != cut.whats || whole.refused != cut.refused || whole.taken != cut.taken)
		__builtin_trap();
	return 0;
}
