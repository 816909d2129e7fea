// qvmsg's reader of version-2 data files on any bytes, in both of its forms:
// never a crash, and JSON that parses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/qvmsg/FileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string bytes(reinterpret_cast<const char*>(data), size);
	if (!IsDataFile(bytes))
		return 0;
	static FILE* sink = fopen("/dev/null", "w");
	std::string why;
	ShowDataFile(bytes, false, sink, &why);

	char* text = nullptr;
	size_t length = 0;
	FILE* memory = open_memstream(&text, &length);
	bool shown = ShowDataFile(bytes, true, memory, &why);
	fclose(memory);
	if (shown && nlohmann::ordered_json::parse(text, text + length, nullptr, false).is_discarded())
		__builtin_trap();
	free(text);
	return 0;
}
