// Writes JSON as it is produced, a value at a time, so that printing a large
// file holds no document in memory. The same calls also give the indented tree
// that `qvmsg dump` shows for a data file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class JsonWriter
{
public:
	enum Style
	{
		// As `json::dump(2)` prints it.
		kJson,
		// One "name: value" line per scalar; objects and arrays of objects as
		// "name:" with their members indented under it, array members named
		// "[0]", "[1]", …; arrays of scalars on one line. The outermost object
		// has no line of its own.
		kTree,
	};

	explicit JsonWriter(FILE* out, Style style = kJson) : fOut(out), fStyle(style) {}
	~JsonWriter() { _Flush(); }

	// The name of the next value inside an object.
	void Key(std::string_view name);
	void BeginObject();
	// `ofScalars`: every member is a scalar (the tree prints them on one line).
	void BeginArray(bool ofScalars = false);
	void End();
	// A scalar; strings must be UTF-8.
	void Value(const nlohmann::ordered_json& value);
	// A whole value, written through the calls above.
	void Write(const nlohmann::ordered_json& value);
	// The members of `object` into the object being written.
	void WriteMembers(const nlohmann::ordered_json& object);
	// Ends the output's last line.
	void Finish();

private:
	struct Frame
	{
		Frame(bool array, bool scalarsOnly, std::string frameName = std::string())
		    : isArray(array), ofScalars(scalarsOnly), name(std::move(frameName))
		{
		}

		bool isArray;
		bool ofScalars;
		bool empty = true;
		int32_t members = 0;
		std::string name;
		// The tree style's members of an array of scalars, until it ends.
		std::string scalars;
	};

	void _BeforeValue();
	void _TreeName(std::string* name);
	void _Indent(size_t depth);
	void _Put(std::string_view text);
	void _PutQuoted(std::string_view text);
	void _PutScalar(const nlohmann::ordered_json& value);
	void _Flush();

	FILE* fOut;
	// Output gathers here and goes out in large writes.
	std::string fBuffer;
	Style fStyle;
	std::vector<Frame> fStack;
	std::string fKey;
};

// Text from a file as a JSON value: the string when it is UTF-8, else
// {"hex": "…"} of its bytes, the form `qvmsg build` reads back.
nlohmann::ordered_json TextToJson(const char* text, size_t length);
nlohmann::ordered_json TextToJson(const std::string& text);
