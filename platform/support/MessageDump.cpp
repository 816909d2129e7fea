// The indented tree form of a message.
#include "MessageDump.h"

#include <cinttypes>
#include <cstring>

std::string FourCCString(uint32 code)
{
	char text[7] = {'\'', char(code >> 24), char(code >> 16), char(code >> 8), char(code), '\'', 0};
	for (int i = 1; i <= 4; i++) {
		if (text[i] < 0x20 || text[i] > 0x7e)
			return std::to_string(code);
	}
	return text;
}

static void PrintQuoted(FILE* out, const char* text, size_t length)
{
	fputc('"', out);
	for (size_t i = 0; i < length; i++) {
		unsigned char c = static_cast<unsigned char>(text[i]);
		if (c == '"' || c == '\\')
			fprintf(out, "\\%c", c);
		else if (c < 0x20 || c == 0x7f)
			fprintf(out, "\\x%02x", c);
		else
			fputc(c, out);
	}
	fputc('"', out);
}

static void PrintHex(FILE* out, const uint8* bytes, size_t size)
{
	const size_t kShown = 64;
	for (size_t i = 0; i < size && i < kShown; i++)
		fprintf(out, "%02x", bytes[i]);
	if (size > kShown)
		fprintf(out, "... (%zu bytes)", size);
	else if (size == 0)
		fprintf(out, "(no bytes)");
}

// One item on the rest of the current line; nested messages are the caller's.
static void PrintItem(FILE* out, type_code type, const void* data, ssize_t size)
{
	const uint8* bytes = static_cast<const uint8*>(data);
	auto get = [&](auto& value) { memcpy(&value, bytes, sizeof(value)); };
	size_t length = size_t(size);
	switch (type) {
		case B_STRING_TYPE:
			PrintQuoted(out, static_cast<const char*>(data), length > 0 ? length - 1 : 0);
			return;
		case B_INT8_TYPE: { int8 v; get(v); fprintf(out, "%d", v); return; }
		case B_UINT8_TYPE: { uint8 v; get(v); fprintf(out, "%u", v); return; }
		case B_INT16_TYPE: { int16 v; get(v); fprintf(out, "%d", v); return; }
		case B_UINT16_TYPE: { uint16 v; get(v); fprintf(out, "%u", v); return; }
		case B_INT32_TYPE: { int32 v; get(v); fprintf(out, "%" PRId32, v); return; }
		case B_UINT32_TYPE: { uint32 v; get(v); fprintf(out, "%" PRIu32, v); return; }
		case B_INT64_TYPE: { int64 v; get(v); fprintf(out, "%" PRId64, v); return; }
		case B_UINT64_TYPE: { uint64 v; get(v); fprintf(out, "%" PRIu64, v); return; }
		case B_FLOAT_TYPE: { float v; get(v); fprintf(out, "%.9g", v); return; }
		case B_DOUBLE_TYPE: { double v; get(v); fprintf(out, "%.17g", v); return; }
		case B_BOOL_TYPE: fprintf(out, "%s", bytes[0] ? "true" : "false"); return;
		case B_POINT_TYPE: {
			float v[2];
			memcpy(v, bytes, sizeof(v));
			fprintf(out, "(%.9g, %.9g)", v[0], v[1]);
			return;
		}
		case B_RECT_TYPE: {
			float v[4];
			memcpy(v, bytes, sizeof(v));
			fprintf(out, "(%.9g, %.9g, %.9g, %.9g)", v[0], v[1], v[2], v[3]);
			return;
		}
		default:
			PrintHex(out, bytes, length);
			return;
	}
}

void DumpMessage(const BMessage& message, FILE* out, int indent)
{
	fprintf(out, "%*s%s\n", indent, "", FourCCString(message.what).c_str());
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		fprintf(out, "%*s%s %s [%d]", indent + 2, "", name, FourCCString(type).c_str(), count);
		bool inline_ = count == 1 && type != B_MESSAGE_TYPE;
		if (!inline_)
			fputc('\n', out);
		for (int32 j = 0; j < count; j++) {
			if (!inline_)
				fprintf(out, "%*s[%d]", indent + 4, "", j);
			if (type == B_MESSAGE_TYPE) {
				BMessage nested;
				message.FindMessage(name, j, &nested);
				fputc('\n', out);
				DumpMessage(nested, out, indent + 6);
				continue;
			}
			const void* data;
			ssize_t size;
			message.FindData(name, type, j, &data, &size);
			fputc(' ', out);
			PrintItem(out, type, data, size);
			fputc('\n', out);
		}
	}
}
