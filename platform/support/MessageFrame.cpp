// MessageFrame: the length first, every size checked, then the message.
#include "platform/support/MessageFrame.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Collects one length-prefixed message at a time from bytes the caller writes straight into its
// buffers. The caller alternates Space(), which hands out the free part of the header or body,
// with Received(), which counts what arrived there. A completed body goes to a new BMessage
// without a copy, and the frame starts over.
const size_t kFirstChunk = 64 * 1024;

} // namespace

MessageFrame::~MessageFrame()
{
	free(fBody);
}

char* MessageFrame::Space(size_t* room)
{
	if (fHeaderGot < 4) {
		*room = 4 - fHeaderGot;
		return reinterpret_cast<char*>(fHeader) + fHeaderGot;
	}
	if (fBodyGot == fBodySize && !_Grow())
		return nullptr;
	*room = fBodySize - fBodyGot;
	return fBody + fBodyGot;
}

status_t MessageFrame::Received(size_t got, BMessage** message, std::string* whyNot)
{
	*message = nullptr;
	if (fHeaderGot < 4) {
		fHeaderGot += got;
		if (fHeaderGot < 4)
			return B_OK;
		fExpected = uint32(fHeader[0]) | uint32(fHeader[1]) << 8 | uint32(fHeader[2]) << 16 |
		            uint32(fHeader[3]) << 24;
		if (fExpected > kMaxMessageSize) {
			*whyNot = "a message of " + std::to_string(fExpected) + " bytes (over 1 GiB)";
			return B_BAD_VALUE;
		}
		if (fExpected == 0) {
			*whyNot = "bytes that are not a message";
			return B_BAD_VALUE;
		}
		return B_OK;
	}
	fBodyGot += got;
	if (fBodyGot < fExpected)
		return B_OK;
	auto* whole = new BMessage();
	std::string why;
	// The message takes the bytes as they came.
	ByteBuffer body;
	// The exchange clears fBody, so that _Reset() below does not free the block the message has
	// taken over.
	body.adopt(std::exchange(fBody, nullptr), fExpected, fBodySize);
	status_t status = whole->Unflatten(std::move(body), &why);
	_Reset();
	if (status != B_OK) {
		delete whole;
		*whyNot = "bytes that are not a message (" + why + ")";
		return B_BAD_VALUE;
	}
	*message = whole;
	return B_OK;
}

// Doubles the buffer, up to the announced size: large blocks move by
// remapping, not copying.
bool MessageFrame::_Grow()
{
	// For 200000 announced bytes the buffer grows to 65536, 131072 and then 200000.
	size_t grown = std::min<size_t>(std::max(fBodySize * 2, kFirstChunk), fExpected);
	char* larger = static_cast<char*>(realloc(fBody, grown));
	// A failed realloc leaves the old block alone; fBody still holds it for the destructor.
	if (larger == nullptr)
		return false;
	fBody = larger;
	fBodySize = grown;
	return true;
}

void MessageFrame::_Reset()
{
	free(fBody);
	fBody = nullptr;
	fBodySize = fBodyGot = fHeaderGot = 0;
}
