// The streaming JSON writer and its tree style.
#include "tools/qvmsg/JsonWriter.h"

#include <charconv>

#include "platform/support/MessageDump.h"
#include "tools/qvmsg/MessageJson.h"

using json = nlohmann::ordered_json;

// The size is tested after the text is added, so the buffer can pass 64 KiB by the length of one
// piece before it is written out.
void JsonWriter::_Put(std::string_view text)
{
	fBuffer.append(text);
	if (fBuffer.size() >= 64 * 1024)
		_Flush();
}

void JsonWriter::_Flush()
{
	fwrite(fBuffer.data(), 1, fBuffer.size(), fOut);
	fBuffer.clear();
}

// As json::dump escapes a string.
static void AppendQuoted(std::string* out, std::string_view text)
{
	static const char kDigits[] = "0123456789abcdef";
	out->push_back('"');
	// Start of the run not yet copied. For a"b the quote at 1 copies "a", adds the escape and
	// moves this to 2; the tail "b" is copied after the loop. Bytes from 0x80 up count as plain,
	// which keeps UTF-8 sequences whole.
	size_t plain = 0;
	for (size_t i = 0; i < text.size(); i++) {
		unsigned char c = static_cast<unsigned char>(text[i]);
		if (c >= 0x20 && c != '"' && c != '\\')
			continue;
		out->append(text.substr(plain, i - plain));
		plain = i + 1;
		switch (c) {
		case '"':
			out->append("\\\"");
			break;
		case '\\':
			out->append("\\\\");
			break;
		case '\b':
			out->append("\\b");
			break;
		case '\f':
			out->append("\\f");
			break;
		case '\n':
			out->append("\\n");
			break;
		case '\r':
			out->append("\\r");
			break;
		case '\t':
			out->append("\\t");
			break;
		default:
			out->append("\\u00");
			out->push_back(kDigits[c >> 4]);
			out->push_back(kDigits[c & 15]);
		}
	}
	out->append(text.substr(plain));
	out->push_back('"');
}

// Numbers as the shortest text that reads back to them; a float that looks
// like an integer keeps a ".0", as json::dump writes it.
static void AppendScalar(std::string* out, const json& value)
{
	char text[32];
	std::to_chars_result result;
	switch (value.type()) {
	case json::value_t::string:
		AppendQuoted(out, value.get_ref<const std::string&>());
		return;
	case json::value_t::number_integer:
		result = std::to_chars(text, text + sizeof(text), value.get<int64_t>());
		break;
	case json::value_t::number_unsigned:
		result = std::to_chars(text, text + sizeof(text), value.get<uint64_t>());
		break;
	case json::value_t::number_float: {
		// Two characters are held back for the ".0" that may follow: 3.0 comes out as "3" and
		// becomes "3.0", while "1e+30" has an exponent and stays.
		result = std::to_chars(text, text + sizeof(text) - 2, value.get<double>());
		if (std::string_view(text, size_t(result.ptr - text)).find_first_of(".e") ==
		    std::string_view::npos) {
			*result.ptr++ = '.';
			*result.ptr++ = '0';
		}
		break;
	}
	default:
		// Booleans and null, among others.
		out->append(value.dump());
		return;
	}
	out->append(text, size_t(result.ptr - text));
}

void JsonWriter::_PutQuoted(std::string_view text)
{
	AppendQuoted(&fBuffer, text);
	// The text went straight into the buffer, past the size test; an empty _Put runs that test.
	_Put("");
}

void JsonWriter::_PutScalar(const json& value)
{
	AppendScalar(&fBuffer, value);
	_Put("");
}

void JsonWriter::_Indent(size_t depth)
{
	fBuffer.append(2 * depth, ' ');
}

void JsonWriter::Key(std::string_view name)
{
	// Kept until the next value is begun. A nested object may overwrite it, since its own name has
	// been written by then.
	fKey.assign(name);
}

// The JSON style's separator, indentation and key before a member.
void JsonWriter::_BeforeValue()
{
	if (fStack.empty())
		return;
	Frame& frame = fStack.back();
	// The first member gets no comma. Clearing `empty` also tells End to put the closing bracket
	// on a line of its own.
	_Put(frame.empty ? "\n" : ",\n");
	frame.empty = false;
	_Indent(fStack.size());
	if (!frame.isArray) {
		_PutQuoted(fKey);
		_Put(": ");
	}
}

// The tree style's name of the next member; prints the line of an array that
// was waiting for its first member.
void JsonWriter::_TreeName(std::string* name)
{
	Frame& frame = fStack.back();
	if (frame.isArray && frame.empty) {
		// The top frame is the waiting array itself and the outermost object has no line, hence
		// two less: an array directly in that object has a stack of 2 and no indentation.
		_Indent(fStack.size() - 2);
		_Put(frame.name);
		_Put(":\n");
	}
	frame.empty = false;
	*name = frame.isArray ? '[' + std::to_string(frame.members) + ']' : fKey;
	frame.members++;
}

void JsonWriter::BeginObject()
{
	if (fStyle == kJson) {
		_BeforeValue();
		_Put("{");
		fStack.push_back(Frame{false, false});
		return;
	}
	std::string name;
	if (!fStack.empty()) {
		_TreeName(&name);
		_Indent(fStack.size() - 1);
		_Put(name);
		_Put(":\n");
	}
	fStack.push_back(Frame{false, false});
}

void JsonWriter::BeginArray(bool ofScalars)
{
	if (fStyle == kJson) {
		_BeforeValue();
		_Put("[");
		fStack.push_back(Frame{true, ofScalars});
		return;
	}
	std::string name;
	if (!fStack.empty())
		_TreeName(&name);
	// Only the name is kept here. The array's line waits, because its form depends on whether it
	// gets members and of what sort.
	fStack.push_back(Frame{true, ofScalars, name});
}

void JsonWriter::End()
{
	// Taken off the stack before printing, so the stack's size is again the depth of what encloses
	// it.
	Frame frame = std::move(fStack.back());
	fStack.pop_back();
	if (fStyle == kJson) {
		if (!frame.empty) {
			_Put("\n");
			_Indent(fStack.size());
		}
		_Put(frame.isArray ? "]" : "}");
		return;
	}
	// In the tree an object needs no closing line, and an array of non-scalars printed its name
	// with its first member.
	if (!frame.isArray || (!frame.ofScalars && !frame.empty))
		return;
	// Scalars, or no members: the whole array on its name's line.
	_Indent(fStack.size() - 1);
	_Put(frame.name);
	_Put(": [");
	_Put(frame.scalars);
	_Put("]\n");
}

void JsonWriter::Value(const json& value)
{
	if (fStyle == kJson) {
		_BeforeValue();
		_PutScalar(value);
		return;
	}
	Frame& frame = fStack.back();
	if (frame.isArray && frame.ofScalars) {
		// Gathered in the frame, not printed: 1, 2 and 3 become "1,2,3", which End puts between
		// brackets.
		if (frame.members++ > 0)
			frame.scalars += ",";
		AppendScalar(&frame.scalars, value);
		return;
	}
	std::string name;
	_TreeName(&name);
	_Indent(fStack.size() - 1);
	_Put(name);
	_Put(": ");
	_PutScalar(value);
	_Put("\n");
}

void JsonWriter::WriteMembers(const json& object)
{
	for (const auto& [key, member] : object.items()) {
		// Must come before the write, which takes the name from fKey.
		Key(key);
		Write(member);
	}
}

void JsonWriter::Write(const json& value)
{
	if (value.is_object()) {
		BeginObject();
		WriteMembers(value);
		End();
		return;
	}
	if (value.is_array()) {
		// Stays true for an empty array, which the tree prints as "name: []" either way.
		bool ofScalars = true;
		for (const json& member : value)
			ofScalars = ofScalars && !member.is_structured();
		BeginArray(ofScalars);
		for (const json& member : value)
			Write(member);
		End();
		return;
	}
	Value(value);
}

void JsonWriter::Finish()
{
	if (fStyle == kJson)
		_Put("\n");
	_Flush();
}

json TextToJson(const char* text, size_t length)
{
	// Tested first because the JSON library refuses to dump a string that is not UTF-8.
	if (IsValidUtf8(text, length))
		return std::string(text, length);
	return HexToJson(text, length);
}

json TextToJson(const std::string& text)
{
	return TextToJson(text.data(), text.size());
}
