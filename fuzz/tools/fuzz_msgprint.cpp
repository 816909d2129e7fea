// qvmsg's two printers of a flattened message on any bytes: both refuse what
// the reader refuses, and the JSON of what they accept parses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/support/MessageDump.h"
#include "platform/support/MessageFormat.h"
#include "tools/qvmsg/MessageJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	message_format::gCheckHeaderChecksum = false;
	static FILE* sink = fopen("/dev/null", "w");
	std::string why;
	bool dumped = DumpFlattened(data, size, sink, &why) == B_OK;

	char* text = nullptr;
	size_t length = 0;
	FILE* memory = open_memstream(&text, &length);
	bool written = WriteMessageJson(data, size, memory, &why) == B_OK;
	fclose(memory);
	if (dumped != written)
		__builtin_trap();
	if (written &&
	    nlohmann::ordered_json::parse(text, text + length, nullptr, false).is_discarded())
		__builtin_trap();
	if (!written && length != 0)
		__builtin_trap();
	free(text);
	return 0;
}
