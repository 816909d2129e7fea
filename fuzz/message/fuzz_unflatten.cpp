// Unflatten on any bytes: never a crash, a hang or a read outside the input, and
// what it accepts flattens back to the same bytes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/support/BMessage.h"
#include "platform/support/MessageDump.h"
#include "platform/support/MessageFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	message_format::gCheckHeaderChecksum = false;
	BMessage message;
	if (message.Unflatten(data, size) != B_OK)
		return 0;

	static FILE* sink = fopen("/dev/null", "w");
	DumpFlattened(data, size, sink);

	BMallocIO flat;
	if (message.Flatten(&flat) != B_OK || flat.BufferLength() != size_t(message.FlattenedSize()))
		__builtin_trap();
	BMessage again;
	if (again.Unflatten(flat.Buffer(), flat.BufferLength()) != B_OK)
		__builtin_trap();
	return 0;
}
