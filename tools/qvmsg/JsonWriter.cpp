// The streaming JSON writer and its tree style.
#include "JsonWriter.h"

#include "MessageDump.h"
#include "MessageJson.h"

using json = nlohmann::ordered_json;

// As json::dump escapes a string.
static void WriteQuoted(FILE* out, std::string_view text)
{
	fputc('"', out);
	for (char c : text) {
		switch (c) {
			case '"': fputs("\\\"", out); break;
			case '\\': fputs("\\\\", out); break;
			case '\b': fputs("\\b", out); break;
			case '\f': fputs("\\f", out); break;
			case '\n': fputs("\\n", out); break;
			case '\r': fputs("\\r", out); break;
			case '\t': fputs("\\t", out); break;
			default:
				if (static_cast<unsigned char>(c) < 0x20)
					fprintf(out, "\\u%04x", static_cast<unsigned char>(c));
				else
					fputc(c, out);
		}
	}
	fputc('"', out);
}

static std::string ScalarText(const json& value)
{
	if (!value.is_string())
		return value.dump();
	char* text = nullptr;
	size_t size = 0;
	FILE* memory = open_memstream(&text, &size);
	WriteQuoted(memory, value.get_ref<const std::string&>());
	fclose(memory);
	std::string result(text, size);
	free(text);
	return result;
}

void JsonWriter::_Indent(size_t depth)
{
	for (size_t i = 0; i < depth; i++)
		fputs("  ", fOut);
}

void JsonWriter::Key(std::string_view name)
{
	fKey.assign(name);
}

// The JSON style's separator, indentation and key before a member.
void JsonWriter::_BeforeValue()
{
	if (fStack.empty())
		return;
	Frame& frame = fStack.back();
	fputs(frame.empty ? "\n" : ",\n", fOut);
	frame.empty = false;
	_Indent(fStack.size());
	if (!frame.isArray) {
		WriteQuoted(fOut, fKey);
		fputs(": ", fOut);
	}
}

// The tree style's name of the next member; prints the line of an array that
// was waiting for its first member.
void JsonWriter::_TreeName(std::string* name)
{
	Frame& frame = fStack.back();
	if (frame.isArray && frame.empty) {
		_Indent(fStack.size() - 2);
		fprintf(fOut, "%s:\n", frame.name.c_str());
	}
	frame.empty = false;
	*name = frame.isArray ? "[" + std::to_string(frame.members) + "]" : fKey;
	frame.members++;
}

void JsonWriter::BeginObject()
{
	if (fStyle == kJson) {
		_BeforeValue();
		fputc('{', fOut);
		fStack.push_back(Frame{false, false});
		return;
	}
	std::string name;
	if (!fStack.empty()) {
		_TreeName(&name);
		_Indent(fStack.size() - 1);
		fprintf(fOut, "%s:\n", name.c_str());
	}
	fStack.push_back(Frame{false, false});
}

void JsonWriter::BeginArray(bool ofScalars)
{
	if (fStyle == kJson) {
		_BeforeValue();
		fputc('[', fOut);
		fStack.push_back(Frame{true, ofScalars});
		return;
	}
	std::string name;
	if (!fStack.empty())
		_TreeName(&name);
	fStack.push_back(Frame{true, ofScalars, name});
}

void JsonWriter::End()
{
	Frame frame = std::move(fStack.back());
	fStack.pop_back();
	if (fStyle == kJson) {
		if (!frame.empty) {
			fputc('\n', fOut);
			_Indent(fStack.size());
		}
		fputc(frame.isArray ? ']' : '}', fOut);
		return;
	}
	if (!frame.isArray || (!frame.ofScalars && !frame.empty))
		return;
	// Scalars, or no members: the whole array on its name's line.
	_Indent(fStack.size() - 1);
	fprintf(fOut, "%s: [%s]\n", frame.name.c_str(), frame.scalars.c_str());
}

void JsonWriter::Value(const json& value)
{
	if (fStyle == kJson) {
		_BeforeValue();
		std::string text = ScalarText(value);
		fwrite(text.data(), 1, text.size(), fOut);
		return;
	}
	Frame& frame = fStack.back();
	if (frame.isArray && frame.ofScalars) {
		if (frame.members++ > 0)
			frame.scalars += ",";
		frame.scalars += ScalarText(value);
		return;
	}
	std::string name;
	_TreeName(&name);
	_Indent(fStack.size() - 1);
	fprintf(fOut, "%s: %s\n", name.c_str(), ScalarText(value).c_str());
}

void JsonWriter::WriteMembers(const json& object)
{
	for (const auto& [key, member] : object.items()) {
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
		fputc('\n', fOut);
}

json TextToJson(const char* text, size_t length)
{
	if (IsValidUtf8(text, length))
		return std::string(text, length);
	return HexToJson(text, length);
}

json TextToJson(const std::string& text)
{
	return TextToJson(text.data(), text.size());
}
