// Messages to JSON and back.
#include "tools/qvmsg/MessageJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "platform/support/BPoint.h"
#include "platform/support/BRect.h"
#include "platform/support/MessageDump.h"
#include "platform/support/MessageReader.h"
#include "tools/qvmsg/JsonWriter.h"

using json = nlohmann::ordered_json;

// Widening 0.1f directly would print 0.10000000149011612. Its shortest text as a float is "0.1",
// and reading that as a double gives a number that prints as 0.1.
double ShortestFloat(float value)
{
	char text[32];
	// One byte is held back for the NUL that strtod needs and to_chars does not write.
	auto result = std::to_chars(text, text + sizeof(text) - 1, value);
	*result.ptr = '\0';
	return strtod(text, nullptr);
}

// For values already known not to be finite: what is not NaN is an infinity, and its sign picks
// the word. JSON has no numbers for these, and Builder::_Float reads the same three words back.
static json NonFinite(double value)
{
	if (std::isnan(value))
		return "nan";
	return value > 0 ? "inf" : "-inf";
}

json FloatToJson(float value)
{
	return std::isfinite(value) ? json(ShortestFloat(value)) : NonFinite(value);
}

json DoubleToJson(double value)
{
	return std::isfinite(value) ? json(value) : NonFinite(value);
}

// Two lowercase digits per byte, the high half first: the bytes 0x0A 0xFF give "0aff", and a size
// of zero gives an empty string. FromHex turns them back.
json HexToJson(const void* data, size_t size)
{
	static const char kDigits[] = "0123456789abcdef";
	const uint8* bytes = static_cast<const uint8*>(data);
	std::string hex;
	hex.reserve(size * 2);
	for (size_t i = 0; i < size; i++) {
		hex.push_back(kDigits[bytes[i] >> 4]);
		hex.push_back(kDigits[bytes[i] & 15]);
	}
	return json{{"hex", hex}};
}

static json CodeToJson(uint32 code)
{
	std::string text = FourCCString(code);
	// A leading quote marks a code spelled as characters; the four after it are taken without the
	// quotes. Otherwise the number is written, and Builder::_Code accepts both forms.
	if (text.front() == '\'')
		return text.substr(1, 4);
	return code;
}

// Copies the value out, since an item can lie at an offset in the flattened data that does not
// suit T's alignment. The item must hold at least sizeof(T) bytes.
template <typename T> static T Get(const void* data)
{
	T value;
	memcpy(&value, data, sizeof(value));
	return value;
}

// An item that is not a message.
static json ItemToJson(type_code type, const void* data, size_t size)
{
	switch (type) {
	case B_STRING_TYPE:
		// Leaves out the closing NUL, which Builder::_Item adds again. The test for zero keeps
		// size - 1 from wrapping round to a huge length.
		return TextToJson(static_cast<const char*>(data), size > 0 ? size - 1 : 0);
	case B_INT8_TYPE:
		return Get<int8>(data);
	case B_UINT8_TYPE:
		return Get<uint8>(data);
	case B_INT16_TYPE:
		return Get<int16>(data);
	case B_UINT16_TYPE:
		return Get<uint16>(data);
	case B_INT32_TYPE:
		return Get<int32>(data);
	case B_UINT32_TYPE:
		return Get<uint32>(data);
	case B_INT64_TYPE:
		return Get<int64>(data);
	case B_UINT64_TYPE:
		return Get<uint64>(data);
	case B_FLOAT_TYPE:
		return FloatToJson(Get<float>(data));
	case B_DOUBLE_TYPE:
		return DoubleToJson(Get<double>(data));
	case B_BOOL_TYPE:
		// Read as a byte because a bool may hold only 0 or 1. Any other nonzero byte shows as
		// true, so a stored 2 is built back as 1.
		return Get<uint8>(data) != 0;
	case B_POINT_TYPE: {
		BPoint p = Get<BPoint>(data);
		return json::array({FloatToJson(p.x), FloatToJson(p.y)});
	}
	case B_RECT_TYPE: {
		BRect r = Get<BRect>(data);
		return json::array(
		    {FloatToJson(r.left), FloatToJson(r.top), FloatToJson(r.right), FloatToJson(r.bottom)});
	}
	default:
		// Hex keeps the bytes of a type that has no form of its own here, and Builder::_Item
		// accepts it for any type.
		return HexToJson(data, size);
	}
}

namespace {

// Writes each message, field and item as the walk reaches it.
class JsonVisitor : public message_format::MessageVisitor
{
public:
	// Both pointers are borrowed and must outlive the walk. `base` is the start of the flattened
	// data, from which the walk's offsets count.
	JsonVisitor(const uint8* base, JsonWriter* writer) : fBase(base), fWriter(writer) {}

	// Leaves the object and its "fields" array open for the fields that follow; EndMessage closes
	// them. A nested message opens its object inside the "items" array of the field that holds it.
	void BeginMessage(uint32 what, int) override
	{
		fWriter->BeginObject();
		fWriter->Key("what");
		fWriter->Value(CodeToJson(what));
		fWriter->Key("fields");
		fWriter->BeginArray();
	}

	void BeginField(const message_format::FieldRecord& field, int) override
	{
		fWriter->BeginObject();
		fWriter->Key("name");
		// Write rather than Value, because a name that is not UTF-8 comes back as a {"hex"}
		// object.
		fWriter->Write(TextToJson(field.name, field.nameLength));
		fWriter->Key("type");
		fWriter->Value(CodeToJson(field.type));
		fWriter->Key("fixed");
		// Stored with the field so that Build need not fall back on what is usual for the type.
		fWriter->Value(field.fixedSize);
		fWriter->Key("items");
		fWriter->BeginArray();
		// Variable-size items arrive one by one through VariableItem. Fixed-size ones are written
		// here, and the array stays open for EndField in both cases.
		if (!field.fixedSize)
			return;
		// Fixed-size items lie end to end from dataOffset: with 4-byte items, the third starts 8
		// bytes in.
		size_t itemSize = field.ItemSize();
		for (int32 i = 0; i < field.count; i++)
			fWriter->Write(
			    ItemToJson(field.type, fBase + field.dataOffset + size_t(i) * itemSize, itemSize));
	}

	void VariableItem(const message_format::FieldRecord& field, int32, size_t offset, size_t size,
	                  int) override
	{
		// A nested message's walk writes it next.
		if (field.type != B_MESSAGE_TYPE)
			fWriter->Write(ItemToJson(field.type, fBase + offset, size));
	}

	void EndField(const message_format::FieldRecord&, int) override
	{
		// Closes "items", then the field's object.
		fWriter->End();
		fWriter->End();
	}

	void EndMessage(int) override
	{
		// Closes "fields", then the message's object.
		fWriter->End();
		fWriter->End();
	}

private:
	const uint8* fBase;
	JsonWriter* fWriter;
};

} // namespace

// The JSON is written during the walk, so `out` can hold part of a message when the walk fails:
// the writer's destructor still flushes what it gathered. Callers must go by the status, not by
// the presence of output.
status_t WriteMessageJson(const void* data, size_t size, FILE* out, std::string* whyNot)
{
	JsonWriter writer(out);
	JsonVisitor visitor(static_cast<const uint8*>(data), &writer);
	status_t status = message_format::WalkFlattened(data, size, &visitor, whyNot);
	if (status == B_OK)
		writer.Finish();
	return status;
}

// #pragma mark - from JSON

namespace {

// Builds a message from the form WriteMessageJson prints. Build and _Item call each other for
// nested messages, and the first failure is passed up as false through every level, so the reason
// set deepest down is the one reported.
class Builder
{
public:
	explicit Builder(std::string* whyNot) : fWhyNot(whyNot) {}

	// `where` is the text put before a reason, and grows on the way down, as in: field "a": item
	// 0: expected a string. `depth` counts the messages around this one.
	bool Build(const json& object, BMessage* message, const std::string& where, int depth);

private:
	// Returns false so that a caller can report and leave in one statement.
	bool _Fail(const std::string& where, const std::string& what)
	{
		if (fWhyNot != nullptr)
			*fWhyNot = where + what;
		return false;
	}
	bool _Code(const json& value, uint32* code, const std::string& where);
	static bool _Text(const json& value, std::string* text);
	bool _Item(const json& item, type_code type, std::string* bytes, const std::string& where,
	           int depth);
	bool _Float(const json& item, double* value, const std::string& where);
	template <typename T>
	bool _Integer(const json& item, std::string* bytes, const std::string& where);

	// Borrowed; null when the caller wants no reason.
	std::string* fWhyNot;
};

bool Builder::_Code(const json& value, uint32* code, const std::string& where)
{
	// The first character goes into the highest byte, so "ABCD" gives 0x41424344. The casts to
	// uint8 keep a byte of 0x80 or more from spreading its sign over the others.
	if (value.is_string()) {
		std::string text = value.get<std::string>();
		if (text.size() != 4)
			return _Fail(where, "a four-character code has four characters, not \"" + text + "\"");
		*code = uint32(uint8(text[0])) << 24 | uint32(uint8(text[1])) << 16 |
		        uint32(uint8(text[2])) << 8 | uint8(text[3]);
		return true;
	}
	if (value.is_number_unsigned() && value.get<uint64>() <= UINT32_MAX) {
		*code = uint32(value.get<uint64>());
		return true;
	}
	// Negative numbers stand for the same 32 bits read as signed: -1 gives 0xFFFFFFFF.
	if (value.is_number_integer() && value.get<int64>() >= INT32_MIN && value.get<int64>() < 0) {
		*code = uint32(int32(value.get<int64>()));
		return true;
	}
	return _Fail(where, "expected a four-character code or a 32-bit number");
}

static bool FromHex(const std::string& hex, std::string* bytes)
{
	if (hex.size() % 2 != 0)
		return false;
	bytes->clear();
	for (size_t i = 0; i < hex.size(); i += 2) {
		int value = 0;
		auto result = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
		// Both characters must be used up. "4g" parses as 4 without an error but stops one short,
		// and only the pointer shows it.
		if (result.ec != std::errc() || result.ptr != hex.data() + i + 2)
			return false;
		bytes->push_back(char(value));
	}
	return true;
}

// A string, or the {"hex": "..."} form of text that is not UTF-8.
bool Builder::_Text(const json& value, std::string* text)
{
	if (value.is_string()) {
		*text = value.get<std::string>();
		return true;
	}
	// The object must have "hex" and nothing else. The tests run left to right, so the member is
	// looked up only once it is known to exist.
	return value.is_object() && value.size() == 1 && value.contains("hex") &&
	       value["hex"].is_string() && FromHex(value["hex"].get<std::string>(), text);
}

bool Builder::_Float(const json& item, double* value, const std::string& where)
{
	// Integers count too, so 3 is accepted where 3.0 is meant.
	if (item.is_number()) {
		*value = item.get<double>();
		return true;
	}
	if (item.is_string()) {
		std::string text = item.get<std::string>();
		if (text == "nan") {
			*value = std::numeric_limits<double>::quiet_NaN();
			return true;
		}
		if (text == "inf") {
			*value = HUGE_VAL;
			return true;
		}
		if (text == "-inf") {
			*value = -HUGE_VAL;
			return true;
		}
	}
	return _Fail(where, "expected a number, \"nan\", \"inf\" or \"-inf\"");
}

// Gives the value's bytes as they lie in memory, which is how Get reads them. A number written
// with a fraction, such as 3.0, matches neither branch and is refused.
template <typename T>
bool Builder::_Integer(const json& item, std::string* bytes, const std::string& where)
{
	bool fits = false;
	T value = 0;
	// Tested first because the library's is_number_integer is true for unsigned numbers as well.
	// For int8, 127 fits and 128 does not.
	if (item.is_number_unsigned()) {
		uint64 v = item.get<uint64>();
		fits = v <= uint64(std::numeric_limits<T>::max());
		value = T(v);
	} else if (item.is_number_integer()) {
		// The parser keeps negative numbers as signed, so they come here: -128 fits int8, -129
		// does not, and an unsigned type takes no negative.
		int64 v = item.get<int64>();
		fits = std::numeric_limits<T>::is_signed ? v >= int64(std::numeric_limits<T>::min()) &&
		                                               v <= int64(std::numeric_limits<T>::max())
		                                         : v >= 0;
		// May be cut short when the number does not fit, but is then not used.
		value = T(v);
	}
	if (!fits)
		return _Fail(where, "expected an integer that fits the type");
	bytes->assign(reinterpret_cast<const char*>(&value), sizeof(value));
	return true;
}

bool Builder::_Item(const json& item, type_code type, std::string* bytes, const std::string& where,
                    int depth)
{
	// Comes before the switch so that raw bytes can be given for any type, including those that
	// have a form of their own.
	if (item.is_object() && item.size() == 1 && item.contains("hex")) {
		if (!item["hex"].is_string() || !FromHex(item["hex"].get<std::string>(), bytes))
			return _Fail(where, "\"hex\" holds an even number of hex digits");
		// The hex of a string leaves out its closing NUL, as ItemToJson printed it.
		if (type == B_STRING_TYPE)
			bytes->push_back('\0');
		return true;
	}
	switch (type) {
	case B_STRING_TYPE:
		if (!item.is_string())
			return _Fail(where, "expected a string");
		*bytes = item.get<std::string>();
		bytes->push_back('\0');
		return true;
	case B_INT8_TYPE:
		return _Integer<int8>(item, bytes, where);
	case B_UINT8_TYPE:
		return _Integer<uint8>(item, bytes, where);
	case B_INT16_TYPE:
		return _Integer<int16>(item, bytes, where);
	case B_UINT16_TYPE:
		return _Integer<uint16>(item, bytes, where);
	case B_INT32_TYPE:
		return _Integer<int32>(item, bytes, where);
	case B_UINT32_TYPE:
		return _Integer<uint32>(item, bytes, where);
	case B_INT64_TYPE:
		return _Integer<int64>(item, bytes, where);
	case B_UINT64_TYPE:
		return _Integer<uint64>(item, bytes, where);
	case B_BOOL_TYPE:
		if (!item.is_boolean())
			return _Fail(where, "expected true or false");
		bytes->assign(1, item.get<bool>() ? 1 : 0);
		return true;
	case B_FLOAT_TYPE:
	case B_DOUBLE_TYPE: {
		double value;
		if (!_Float(item, &value, where))
			return false;
		if (type == B_DOUBLE_TYPE) {
			bytes->assign(reinterpret_cast<const char*>(&value), sizeof(value));
			return true;
		}
		// JSON numbers are read as doubles, so a float field is narrowed here to its four bytes.
		float single = float(value);
		bytes->assign(reinterpret_cast<const char*>(&single), sizeof(single));
		return true;
	}
	case B_POINT_TYPE:
	case B_RECT_TYPE: {
		// Two floats for a point, four for a rectangle, appended in the order ItemToJson lists
		// them: x, y, or left, top, right, bottom.
		size_t n = type == B_POINT_TYPE ? 2 : 4;
		if (!item.is_array() || item.size() != n)
			return _Fail(where, "expected an array of " + std::to_string(n) + " numbers");
		bytes->clear();
		for (size_t i = 0; i < n; i++) {
			double value;
			if (!_Float(item[i], &value, where))
				return false;
			float single = float(value);
			bytes->append(reinterpret_cast<const char*>(&single), sizeof(single));
		}
		return true;
	}
	case B_MESSAGE_TYPE: {
		BMessage nested;
		// The added level is what bounds the recursion, since Build tests it on entry.
		if (!Build(item, &nested, where, depth + 1))
			return false;
		BMallocIO flat;
		nested.Flatten(&flat);
		// The flattened message is the item's data, copied because `flat` ends with this block.
		bytes->assign(static_cast<const char*>(flat.Buffer()), flat.BufferLength());
		return true;
	}
	default:
		// Its hex form, had there been one, was taken before the switch.
		return _Fail(where, "expected {\"hex\": \"...\"} for this type");
	}
}

// The form a type takes when the JSON does not say.
static bool UsuallyFixed(type_code type)
{
	// The listed types vary in length from item to item. Any other code, known or not, counts as
	// fixed unless the field says otherwise.
	switch (type) {
	case B_STRING_TYPE:
	case B_MESSAGE_TYPE:
	case B_REF_TYPE:
	case B_MIME_TYPE:
	case B_RAW_TYPE:
		return false;
	default:
		return true;
	}
}

bool Builder::Build(const json& object, BMessage* message, const std::string& where, int depth)
{
	// The outermost message has depth 0, so 64 levels may be nested in it and the 65th is refused.
	if (depth > 64)
		return _Fail(where, "messages nested deeper than 64");
	// Everything looked up below is tested for first: on a const object the library's [] may not
	// be used with a key that is absent.
	if (!object.is_object() || !object.contains("what") || !object.contains("fields") ||
	    !object["fields"].is_array())
		return _Fail(where, "expected {\"what\": ..., \"fields\": [...]}");
	if (!_Code(object["what"], &message->what, where + "\"what\": "))
		return false;
	std::set<std::string> names;
	for (const json& field : object["fields"]) {
		if (!field.is_object() || !field.contains("name") || !field.contains("type") ||
		    !field.contains("items") || !field["items"].is_array())
			return _Fail(where, "a field is {\"name\", \"type\", \"items\": [...]}");
		std::string name;
		if (!_Text(field["name"], &name))
			return _Fail(where, "a field's name is a string or {\"hex\": \"...\"}");
		std::string at = where + "field \"" + name + "\": ";
		// The name is handed on as a C string, which a NUL inside it would cut short.
		if (name.empty() || name.size() > 255 || name.find('\0') != std::string::npos)
			return _Fail(at, "a name has 1 to 255 bytes and no NUL");
		// Compares decoded names, so "a" and {"hex": "61"} count as the same field.
		if (!names.insert(name).second)
			return _Fail(at, "a second field of this name; list all its items in the first");
		type_code type;
		if (!_Code(field["type"], &type, at))
			return false;
		bool fixed = UsuallyFixed(type);
		if (field.contains("fixed")) {
			if (!field["fixed"].is_boolean())
				return _Fail(at, "\"fixed\" is true or false");
			fixed = field["fixed"].get<bool>();
		}
		// A field enters the message only through its items, so an empty one would vanish without
		// a word.
		if (field["items"].empty())
			return _Fail(at, "a field has at least one item");
		int32 index = 0;
		for (const json& item : field["items"]) {
			// Items count from 0 in the reasons given.
			std::string itemAt = at + "item " + std::to_string(index++) + ": ";
			std::string bytes;
			if (!_Item(item, type, &bytes, itemAt, depth))
				return false;
			// Each item is added on its own under the same name, type and form; the items of a
			// field thus keep their order in the JSON.
			status_t status =
			    message->AddData(name.c_str(), type, bytes.data(), ssize_t(bytes.size()), fixed);
			if (status != B_OK)
				return _Fail(
				    itemAt, std::string("refused: ") + strerror_status(status) +
				                (fixed ? " (fixed-size items must all have the type's size)" : ""));
		}
	}
	return true;
}

} // namespace

bool MessageFromJson(const json& object, BMessage* message, std::string* whyNot)
{
	// Clears what the caller's message held before. When building fails, the fields added up to
	// then stay in it, so its contents count only after a true result.
	message->MakeEmpty();
	Builder builder(whyNot);
	return builder.Build(object, message, "", 0);
}
