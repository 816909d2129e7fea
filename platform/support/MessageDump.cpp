// The indented tree form of a message.
#include "platform/support/MessageDump.h"

#include <cinttypes>
#include <cstring>

#include "platform/support/BPoint.h"
#include "platform/support/BRect.h"
#include "platform/support/MessageReader.h"

using namespace message_format;

// Turns flattened message bytes into text by letting the message reader drive a visitor.
// WalkFlattened goes through the whole buffer once before it makes the first call on DumpVisitor,
// so refused bytes leave no partial output. BeginField writes a field's line and decides whether
// the item follows on it; fixed-size items are printed from there, variable ones as VariableItem
// reports them, and both pass through _Item to PrintItem. For a nested message _Item only ends the
// line, and the walk then calls BeginMessage one level deeper.
std::string FourCCString(uint32 code)
{
	// The most significant byte comes first: 0x41424344 gives 'ABCD', while 1 has the bytes 0, 0,
	// 0, 1 and comes out as the number.
	char text[7] = {'\'', char(code >> 24), char(code >> 16), char(code >> 8), char(code), '\'', 0};
	for (int i = 1; i <= 4; i++) {
		// Where char is signed, bytes from 0x80 up are negative and fall under the first test;
		// where it is unsigned the second one catches them.
		if (text[i] < 0x20 || text[i] > 0x7e)
			return std::to_string(code);
	}
	return text;
}

bool IsValidUtf8(const char* text, size_t length)
{
	// Least code point that needs 0, 1, 2 or 3 continuation bytes. C0 80 decodes to 0, below the
	// 0x80 for one extra byte, and is refused as an overlong form.
	static const uint32 kLeast[] = {0, 0x80, 0x800, 0x10000};
	const uint8* s = reinterpret_cast<const uint8*>(text);
	for (size_t i = 0; i < length;) {
		uint8 c = s[i];
		if (c < 0x80) {
			i++;
			continue;
		}
		size_t extra;
		uint32 code;
		if ((c & 0xe0) == 0xc0) {
			extra = 1;
			code = c & 0x1f;
		} else if ((c & 0xf0) == 0xe0) {
			extra = 2;
			code = c & 0x0f;
		} else if ((c & 0xf8) == 0xf0) {
			extra = 3;
			code = c & 0x07;
		} else {
			return false;
		}
		// The lead byte and its `extra` followers must all lie in the text, which also bounds the
		// reads of s[i + k] below. E2 82 at the very end leaves 2 bytes where 3 are needed.
		if (length - i <= extra)
			return false;
		for (size_t k = 1; k <= extra; k++) {
			if ((s[i + k] & 0xc0) != 0x80)
				return false;
			code = code << 6 | (s[i + k] & 0x3f);
		}
		if (code < kLeast[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
			return false;
		i += extra + 1;
	}
	return true;
}

// Quoted, with control bytes escaped; text that is not UTF-8 has every byte
// above 0x7e escaped too, so that what is printed is always UTF-8.
static void PrintQuoted(FILE* out, const char* text, size_t length)
{
	bool utf8 = IsValidUtf8(text, length);
	fputc('"', out);
	for (size_t i = 0; i < length; i++) {
		unsigned char c = static_cast<unsigned char>(text[i]);
		if (c == '"' || c == '\\')
			fprintf(out, "\\%c", c);
		else if (c < 0x20 || c == 0x7f || (c > 0x7f && !utf8))
			fprintf(out, "\\x%02x", c);
		else
			fputc(c, out);
	}
	fputc('"', out);
}

// A field name as it is when it prints plainly, else quoted.
static void PrintName(FILE* out, const char* name, size_t length)
{
	bool plain = IsValidUtf8(name, length);
	for (size_t i = 0; plain && i < length; i++) {
		unsigned char c = static_cast<unsigned char>(name[i]);
		// A space makes the name quoted, because on the field's line a space is what separates the
		// name from its type.
		plain = c > 0x20 && c != 0x7f && c != '"';
	}
	if (plain)
		fwrite(name, 1, length, out);
	else
		PrintQuoted(out, name, length);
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
static void PrintItem(FILE* out, type_code type, const void* data, size_t size)
{
	const uint8* bytes = static_cast<const uint8*>(data);
	// Items can start at any byte offset, so values are copied out instead of read through a cast
	// pointer that might be misaligned. The copy takes sizeof(value) bytes whatever `size` says
	// and relies on the size check made before the visiting walk.
	auto get = [&](auto& value) { memcpy(&value, bytes, sizeof(value)); };
	size_t length = size;
	switch (type) {
	case B_STRING_TYPE:
		// The stored size counts the closing NUL: "abc" has size 4 and prints three characters.
		PrintQuoted(out, static_cast<const char*>(data), length > 0 ? length - 1 : 0);
		return;
	case B_INT8_TYPE: {
		int8 v;
		get(v);
		fprintf(out, "%d", v);
		return;
	}
	case B_UINT8_TYPE: {
		uint8 v;
		get(v);
		fprintf(out, "%u", v);
		return;
	}
	case B_INT16_TYPE: {
		int16 v;
		get(v);
		fprintf(out, "%d", v);
		return;
	}
	case B_UINT16_TYPE: {
		uint16 v;
		get(v);
		fprintf(out, "%u", v);
		return;
	}
	case B_INT32_TYPE: {
		int32 v;
		get(v);
		fprintf(out, "%" PRId32, v);
		return;
	}
	case B_UINT32_TYPE: {
		uint32 v;
		get(v);
		fprintf(out, "%" PRIu32, v);
		return;
	}
	case B_INT64_TYPE: {
		int64 v;
		get(v);
		fprintf(out, "%" PRId64, v);
		return;
	}
	case B_UINT64_TYPE: {
		uint64 v;
		get(v);
		fprintf(out, "%" PRIu64, v);
		return;
	}
	case B_FLOAT_TYPE: {
		float v;
		get(v);
		// Nine significant digits tell any two floats apart, as seventeen do for doubles.
		fprintf(out, "%.9g", v);
		return;
	}
	case B_DOUBLE_TYPE: {
		double v;
		get(v);
		fprintf(out, "%.17g", v);
		return;
	}
	case B_BOOL_TYPE:
		fprintf(out, "%s", bytes[0] ? "true" : "false");
		return;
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

namespace {

// A message at depth d is printed 6·d columns in, its fields 2 further, their
// listed items 4 further.
class DumpVisitor : public MessageVisitor
{
public:
	DumpVisitor(const uint8* base, FILE* out) : fBase(base), fOut(out) {}

	void BeginMessage(uint32 what, int depth) override
	{
		fprintf(fOut, "%*s%s\n", 6 * depth, "", FourCCString(what).c_str());
	}

	void BeginField(const FieldRecord& field, int depth) override
	{
		fprintf(fOut, "%*s", 6 * depth + 2, "");
		PrintName(fOut, field.name, field.nameLength);
		fprintf(fOut, " %s [%d]", FourCCString(field.type).c_str(), field.count);
		// Kept in a member because a variable item is printed only after this call has returned,
		// when _Item must still know whether to begin a line with an index.
		fInline = field.count == 1 && field.type != B_MESSAGE_TYPE;
		if (!fInline)
			fputc('\n', fOut);
		if (!field.fixedSize)
			return;
		// Fixed items lie back to back: of three int32 items starting at offset 40, the last is at
		// 40 + 2 · 4 = 48.
		size_t itemSize = field.ItemSize();
		for (int32 i = 0; i < field.count; i++)
			_Item(field, i, field.dataOffset + size_t(i) * itemSize, itemSize, depth);
	}

	void VariableItem(const FieldRecord& field, int32 index, size_t offset, size_t size,
	                  int depth) override
	{
		_Item(field, index, offset, size, depth);
	}

private:
	void _Item(const FieldRecord& field, int32 index, size_t offset, size_t size, int depth)
	{
		if (!fInline)
			fprintf(fOut, "%*s[%d]", 6 * depth + 4, "", index);
		if (field.type == B_MESSAGE_TYPE) {
			// The nested message's walk prints it next.
			fputc('\n', fOut);
			return;
		}
		fputc(' ', fOut);
		PrintItem(fOut, field.type, fBase + offset, size);
		fputc('\n', fOut);
	}

	// Start of the walked buffer. Item offsets count from here at every depth, not from the nested
	// message they belong to.
	const uint8* fBase;
	FILE* fOut;
	bool fInline = false;
};

} // namespace

status_t DumpFlattened(const void* data, size_t size, FILE* out, std::string* whyNot)
{
	DumpVisitor visitor(static_cast<const uint8*>(data), out);
	return WalkFlattened(data, size, &visitor, whyNot);
}
