// BMessage: storage, the typed accessors, and flattening in both directions.
//
// A message keeps its item bytes in one buffer and its names in another, so a
// message costs three allocations however many fields it has; an unflattened
// message starts as a copy of its flattened bytes with items pointing into it.
// Nested messages stay flattened until FindMessage rebuilds them.
#include "BMessage.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "MessageDump.h"
#include "MessageFormat.h"

using namespace message_format;

bool message_format::gCheckHeaderChecksum = true;

size_t fixed_type_size(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_CHAR_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_RGB_COLOR_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_RECT_TYPE:
			return 16;
		default:
			return 0;
	}
}

// Walks flattened bytes, refusing anything that does not add up. With a target
// message it also records the top level's fields; nested messages are only
// checked.
class MessageParser
{
public:
	// A trusting parser reads bytes that were checked whole when they came into
	// a message (an item of an existing message): it keeps the bounds checks
	// but skips the checksum and the checks of item contents and nested messages.
	MessageParser(const uint8* base, std::string* whyNot, bool trusted = false)
		: fBase(base), fWhyNot(whyNot), fTrusted(trusted)
	{
	}

	bool Parse(size_t start, size_t size, int depth, BMessage* out);

	// Whether bytes may be an item of `type` at all (strings end in a NUL,
	// messages parse, fixed types have their size).
	static bool CheckItem(type_code type, const void* data, size_t size);

private:
	bool _Fail(size_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));
	bool _CheckItem(size_t start, const char* name, int nameLength, type_code type,
		size_t offset, size_t size, int32 index, int depth);

	const uint8* fBase;
	std::string* fWhyNot;
	bool fTrusted;
};

bool MessageParser::_Fail(size_t offset, const char* format, ...)
{
	if (fWhyNot == nullptr || !fWhyNot->empty())
		return false;
	char text[256];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	char where[48];
	snprintf(where, sizeof(where), " at byte %zu: ", offset);
	// "truncated at byte 123: field ..." reads better than "at byte 123: truncated".
	std::string message = text;
	size_t colon = message.find(": ");
	if (colon != std::string::npos && message.compare(0, colon, "truncated") == 0)
		*fWhyNot = "truncated" + std::string(where) + message.substr(colon + 2);
	else
		*fWhyNot = std::string("bad message") + where + message;
	return false;
}

bool MessageParser::CheckItem(type_code type, const void* data, size_t size)
{
	size_t known = fixed_type_size(type);
	if (known != 0 && size != known)
		return false;
	if (type == B_STRING_TYPE)
		return size > 0 && static_cast<const char*>(data)[size - 1] == '\0';
	if (type == B_MESSAGE_TYPE) {
		MessageParser parser(static_cast<const uint8*>(data), nullptr);
		return parser.Parse(0, size, 1, nullptr);
	}
	return true;
}

bool MessageParser::_CheckItem(size_t start, const char* name, int nameLength, type_code type,
	size_t offset, size_t size, int32 index, int depth)
{
	const uint8* item = fBase + start + offset;
	if (fTrusted || type == B_ANY_TYPE || type == B_RAW_TYPE)
		return true;
	size_t known = fixed_type_size(type);
	if (known != 0 && size != known)
		return _Fail(start + offset, "field \"%.*s\": item %d has %zu bytes, its type has %zu",
			nameLength, name, index, size, known);
	if (type == B_STRING_TYPE && (size == 0 || item[size - 1] != '\0'))
		return _Fail(start + offset, "field \"%.*s\": string %d does not end in a NUL",
			nameLength, name, index);
	if (type == B_MESSAGE_TYPE)
		return Parse(start + offset, size, depth + 1, nullptr);
	return true;
}

bool MessageParser::Parse(size_t start, size_t size, int depth, BMessage* out)
{
	const uint8* p = fBase + start;
	if (depth > kMaxDepth)
		return _Fail(start, "messages nested deeper than %d", kMaxDepth);
	if (size < kHeaderSize + 1)
		return _Fail(start, "truncated: a message needs at least %zu bytes, %zu remain",
			kHeaderSize + 1, size);
	if (ReadLE32(p) != kMagic)
		return _Fail(start, "no 'FOB1' magic");
	uint32 declared = ReadLE32(p + 8);
	if (declared > size)
		return _Fail(start + 8, "truncated: the message declares %u bytes, %zu remain", declared,
			size);
	if (declared != size)
		return _Fail(start + 8, "the message declares %u bytes in a space of %zu", declared, size);

	uint8 flags = p[16];
	if ((flags & kHeaderValid) == 0)
		return _Fail(start + 16, "the header is not marked valid");
	size_t pos = kHeaderSize;
	if (flags & kHeaderTarget)
		pos += 4;
	if (flags & kHeaderReply)
		pos += 16;
	if (pos >= size)
		return _Fail(start + kHeaderSize, "truncated: the header runs past the message's end");
	if (!fTrusted && gCheckHeaderChecksum) {
		uint32 checksum = HeaderChecksum(p, pos);
		if (checksum != ReadLE32(p + 4))
			return _Fail(start + 4, "header checksum is 0x%08x, the header sums to 0x%08x",
				ReadLE32(p + 4), checksum);
	}

	if (out != nullptr) {
		out->what = ReadLE32(p + 12);
		out->fData.assign(p, size);
	}

	while (true) {
		if (pos >= size)
			return _Fail(start + pos, "truncated: no end byte after the fields");
		size_t fieldStart = pos;
		uint8 fieldFlags = p[pos++];
		if (fieldFlags == 0) {
			if (pos != size)
				return _Fail(start + pos, "%zu bytes after the end byte", size - pos);
			return true;
		}
		if ((fieldFlags & kFieldValid) == 0)
			return _Fail(start + fieldStart, "field record not marked valid (flags 0x%02x)",
				fieldFlags);
		bool mini = fieldFlags & kFieldMini;
		bool fixed = fieldFlags & kFieldFixed;
		bool single = fieldFlags & kFieldSingle;
		size_t countBytes = single ? 0 : mini ? 1 : 4;
		size_t sizeBytes = mini ? 1 : 4;
		if (size - pos < 4 + countBytes + sizeBytes + 1)
			return _Fail(start + pos, "truncated: a field record's header runs past the end");
		type_code type = ReadLE32(p + pos);
		pos += 4;
		int64 count = single ? 1 : mini ? p[pos] : int32(ReadLE32(p + pos));
		pos += countBytes;
		int64 dataSize = mini ? p[pos] : int32(ReadLE32(p + pos));
		pos += sizeBytes;
		uint8 nameLength = p[pos++];
		if (nameLength == 0)
			return _Fail(start + pos - 1, "a field with an empty name");
		if (size - pos < nameLength)
			return _Fail(start + pos, "truncated: a field name of %u bytes, %zu remain",
				nameLength, size - pos);
		const char* name = reinterpret_cast<const char*>(p + pos);
		const int n = nameLength; // for "%.*s"
		pos += nameLength;
		if (count <= 0)
			return _Fail(start + fieldStart, "field \"%.*s\" declares %lld items", n, name,
				static_cast<long long>(count));
		if (dataSize < 0 || static_cast<uint64>(dataSize) > size - pos)
			return _Fail(start + pos, "truncated: field \"%.*s\" declares %lld bytes, %zu remain",
				n, name, static_cast<long long>(dataSize), size - pos);
		for (int i = 0; i < n; i++) {
			if (name[i] == '\0')
				return _Fail(start + pos - nameLength, "field name with a NUL in it");
		}

		BMessage::Field field{};
		field.type = type;
		field.count = fixed ? static_cast<uint32>(count) : 0; // variable items count as pushed
		field.nameLength = nameLength;
		field.fixedSize = fixed;
		if (fixed) {
			if (type == B_MESSAGE_TYPE)
				return _Fail(start + fieldStart, "field \"%.*s\" holds messages as fixed-size items",
					n, name);
			if (dataSize % count != 0)
				return _Fail(start + pos, "field \"%.*s\": %lld bytes do not divide into %lld items",
					n, name, static_cast<long long>(dataSize), static_cast<long long>(count));
			size_t itemSize = static_cast<size_t>(dataSize / count);
			if (itemSize == 0 && count > 1)
				return _Fail(start + fieldStart, "field \"%.*s\": %lld items of no size",
					n, name, static_cast<long long>(count));
			// Same-size items: the size is checked once, only strings item by item.
			if (!_CheckItem(start, name, n, type, pos, itemSize, 0, depth))
				return false;
			for (int64 i = 1; type == B_STRING_TYPE && i < count; i++) {
				if (!_CheckItem(start, name, n, type, pos + i * itemSize, itemSize, int32(i), depth))
					return false;
			}
			field.first = BMessage::Item{uint32(pos), uint32(itemSize)};
			field.strided = true;
		} else {
			size_t end = pos + static_cast<size_t>(dataSize);
			size_t q = pos;
			if (out != nullptr && count > 2)
				field.more.reserve(std::min<size_t>(size_t(count - 2), size_t(dataSize) / 8));
			for (int64 i = 0; i < count; i++) {
				if (end - q < 4)
					return _Fail(start + q, "truncated: field \"%.*s\": item %lld has no length",
						n, name, static_cast<long long>(i));
				uint32 length = ReadLE32(p + q);
				q += 4;
				if (length > end - q)
					return _Fail(start + q,
						"truncated: field \"%.*s\": item %lld declares %u bytes, %zu remain",
						n, name, static_cast<long long>(i), length, end - q);
				if (!_CheckItem(start, name, n, type, q, length, int32(i), depth))
					return false;
				if (out != nullptr)
					BMessage::_PushItem(field, BMessage::Item{uint32(q), length});
				q += length;
				q += std::min(PaddedItemSize(length) - 4 - length, end - q);
			}
			if (q != end)
				return _Fail(start + q, "field \"%.*s\": %zu bytes after its last item",
					n, name, end - q);
		}
		pos += static_cast<size_t>(dataSize);

		if (out != nullptr) {
			if (out->fFields.capacity() == 0)
				out->fFields.reserve(8);
			field.nameOffset = uint32(out->fNames.size());
			out->fNames.append(name, size_t(n));
			out->fNames.append("", 1);
			out->fFields.push_back(std::move(field));
		}
	}
}

// Collects flattened bytes in a small buffer in front of a stream, so that a
// large message goes out in large writes without a copy of the whole.
class FlatWriter
{
public:
	explicit FlatWriter(BDataIO* stream) : fStream(stream) {}

	void Put(const void* data, size_t size)
	{
		if (fStatus != B_OK)
			return;
		if (fUsed + size > sizeof(fBuffer)) {
			Flush();
			if (size >= sizeof(fBuffer)) {
				fStatus = fStream->WriteExactly(data, size);
				return;
			}
		}
		memcpy(fBuffer + fUsed, data, size);
		fUsed += size;
	}
	void Put32(uint32 value)
	{
		char bytes[4];
		WriteLE32(bytes, value);
		Put(bytes, 4);
	}
	void Put8(uint8 value) { Put(&value, 1); }
	void Zeros(size_t count)
	{
		static const char kZeros[8] = {};
		Put(kZeros, count);
	}
	status_t Flush()
	{
		if (fStatus == B_OK && fUsed > 0)
			fStatus = fStream->WriteExactly(fBuffer, fUsed);
		fUsed = 0;
		return fStatus;
	}

private:
	BDataIO* fStream;
	char fBuffer[64 * 1024];
	size_t fUsed = 0;
	status_t fStatus = B_OK;
};

// #pragma mark - fields and items

const BMessage::Field* BMessage::_FindField(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	return _FindField(name, strlen(name));
}

const BMessage::Field* BMessage::_FindField(const char* name, size_t length) const
{
	auto matches = [&](const Field& field) {
		// Names of one message often share their first letters ("drkey",
		// "drname"), so the last letter is compared before the rest.
		if (field.nameLength != length)
			return false;
		const char* candidate = _Name(field);
		return candidate[length - 1] == name[length - 1] && memcmp(candidate, name, length) == 0;
	};
	// Readers mostly ask for fields in the order they were written, or for the
	// same field again: try the one after the last found, then that one.
	size_t count = fFields.size();
	for (size_t guess : {fLastFound + 1, fLastFound}) {
		if (guess < count && matches(fFields[guess])) {
			fLastFound = guess;
			return &fFields[guess];
		}
	}
	for (size_t i = 0; i < count; i++) {
		if (matches(fFields[i])) {
			fLastFound = i;
			return &fFields[i];
		}
	}
	return nullptr;
}

BMessage::Field* BMessage::_FindField(const char* name)
{
	return const_cast<Field*>(static_cast<const BMessage*>(this)->_FindField(name));
}

BMessage::Item BMessage::_ItemAt(const Field& field, int32 index)
{
	if (index == 0)
		return field.first;
	if (field.strided)
		return Item{field.first.offset + uint32(index) * field.first.size, field.first.size};
	if (index == 1)
		return field.second;
	return field.more[size_t(index) - 2];
}

BMessage::Item& BMessage::_ItemSlot(Field& field, int32 index)
{
	assert(!field.strided && "strided items have no slots");
	return index == 0 ? field.first : index == 1 ? field.second : field.more[size_t(index) - 2];
}

void BMessage::_PushItem(Field& field, Item item)
{
	assert(!field.strided && "strided fields grow by their count");
	if (field.count == 0)
		field.first = item;
	else if (field.count == 1)
		field.second = item;
	else
		field.more.push_back(item);
	field.count++;
}

// Another field's bytes came in between: list the items one by one.
void BMessage::_Unstride(Field& field)
{
	uint32 count = field.count;
	Item first = field.first;
	field.strided = false;
	field.count = 0;
	field.more.reserve(count > 2 ? count - 2 : 0);
	for (uint32 i = 0; i < count; i++)
		_PushItem(field, Item{first.offset + i * first.size, first.size});
}

status_t BMessage::_FindItem(const char* name, type_code type, int32 index, Item* item) const
{
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || uint32(index) >= field->count)
		return B_BAD_INDEX;
	*item = _ItemAt(*field, index);
	return B_OK;
}

status_t BMessage::_FindFixed(const char* name, type_code type, int32 index, void* out,
	size_t size) const
{
	Item item;
	status_t status = _FindItem(name, type, index, &item);
	if (status != B_OK)
		return status;
	if (item.size != size)
		return B_BAD_DATA;
	memcpy(out, fData.data() + item.offset, size);
	return B_OK;
}

status_t BMessage::_AppendBytes(const void* data, size_t size, uint32* offset)
{
	if (fData.size() + size > UINT32_MAX)
		return B_NO_MEMORY;
	*offset = uint32(fData.size());
	if (size > 0)
		fData.append(data, size);
	return B_OK;
}

status_t BMessage::_AddItem(const char* name, type_code type, const void* data, size_t size,
	bool fixedSize)
{
	return _AddItemWith(name, type, size, fixedSize, [&](char* destination) {
		if (size > 0)
			memcpy(destination, data, size);
		return B_OK;
	});
}

template <typename Fill>
status_t BMessage::_AddItemWith(const char* name, type_code type, size_t size, bool fixedSize,
	Fill fill)
{
	size_t nameLength = name != nullptr ? strlen(name) : 0;
	if (nameLength < 1 || nameLength > 255 || size > UINT32_MAX || (fixedSize && size == 0))
		return B_BAD_VALUE;
	Field* field = const_cast<Field*>(_FindField(name, nameLength));
	if (field != nullptr) {
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize != fixedSize || (fixedSize && field->first.size != size))
			return B_BAD_VALUE;
		if (field->count == UINT32_MAX >> 1)
			return B_NO_MEMORY;
	}
	size_t oldEnd = fData.size();
	if (oldEnd + size > UINT32_MAX)
		return B_NO_MEMORY;
	if (fData.capacity() == 0)
		fData.reserve(256);
	fData.resize(oldEnd + size);
	status_t status = fill(fData.data() + oldEnd);
	if (status != B_OK) {
		fData.resize(oldEnd);
		return status;
	}
	uint32 offset = uint32(oldEnd);
	Item item{offset, uint32(size)};
	if (field == nullptr) {
		if (fFields.capacity() == 0) {
			fFields.reserve(8);
			fNames.reserve(64);
		}
		Field added{};
		added.type = type;
		added.nameOffset = uint32(fNames.size());
		added.nameLength = uint8(nameLength);
		added.count = 1;
		added.first = item;
		added.fixedSize = fixedSize;
		added.strided = fixedSize;
		fNames.append(name, size_t(added.nameLength) + 1);
		fFields.push_back(std::move(added));
		return B_OK;
	}
	if (field->strided) {
		if (field->first.offset + size_t(field->count) * size == oldEnd) {
			field->count++;
			return B_OK;
		}
		_Unstride(*field);
	}
	_PushItem(*field, item);
	return B_OK;
}

status_t BMessage::_ReplaceItem(const char* name, type_code type, int32 index, const void* data,
	size_t size)
{
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || uint32(index) >= field->count)
		return B_BAD_INDEX;
	if (size > UINT32_MAX || (field->fixedSize && size != field->first.size))
		return B_BAD_VALUE;
	if (!MessageParser::CheckItem(field->type, data, size))
		return B_BAD_VALUE;
	Item old = _ItemAt(*field, index);
	if (size <= old.size) {
		if (size > 0)
			memcpy(fData.data() + old.offset, data, size);
		// A strided field's items are fixed-size, so only listed items shrink.
		if (!field->strided)
			_ItemSlot(*field, index).size = uint32(size);
		return B_OK;
	}
	// Only variable-size items grow, and those are never strided.
	uint32 offset;
	if (_AppendBytes(data, size, &offset) != B_OK)
		return B_NO_MEMORY;
	_ItemSlot(*field, index) = Item{offset, uint32(size)};
	return B_OK;
}

// #pragma mark - walking the fields

status_t BMessage::GetInfo(type_code typeRequested, int32 index, const char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	int32 seen = 0;
	for (const Field& field : fFields) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		if (seen++ != index)
			continue;
		if (nameFound != nullptr)
			*nameFound = _Name(field);
		if (typeFound != nullptr)
			*typeFound = field.type;
		if (countFound != nullptr)
			*countFound = int32(field.count);
		return B_OK;
	}
	return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	const Field* field = _FindField(name);
	if (typeFound != nullptr)
		*typeFound = field != nullptr ? field->type : 0;
	if (countFound != nullptr)
		*countFound = field != nullptr ? int32(field->count) : 0;
	return field != nullptr ? B_OK : B_NAME_NOT_FOUND;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	const Field* field = _FindField(name);
	if (typeFound != nullptr)
		*typeFound = field != nullptr ? field->type : 0;
	if (fixedSize != nullptr)
		*fixedSize = field != nullptr && field->fixedSize;
	return field != nullptr ? B_OK : B_NAME_NOT_FOUND;
}

int32 BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return int32(fFields.size());
	return int32(std::count_if(
		fFields.begin(), fFields.end(), [type](const Field& f) { return f.type == type; }));
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
	Item item;
	return _FindItem(name, type, index, &item) == B_OK;
}

status_t BMessage::MakeEmpty()
{
	fNames.clear();
	fData.clear();
	fFields.clear();
	return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	fFields.erase(fFields.begin() + (field - fFields.data()));
	return B_OK;
}

status_t BMessage::RemoveData(const char* name, int32 index)
{
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (index < 0 || uint32(index) >= field->count)
		return B_BAD_INDEX;
	if (field->count == 1)
		return RemoveName(name);
	std::vector<Item> items;
	items.reserve(field->count);
	for (uint32 i = 0; i < field->count; i++) {
		if (int32(i) != index)
			items.push_back(_ItemAt(*field, int32(i)));
	}
	field->strided = false;
	field->count = 0;
	field->more.clear();
	for (const Item& item : items)
		_PushItem(*field, item);
	return B_OK;
}

// #pragma mark - flattening

size_t BMessage::_FieldDataSize(const Field& field) const
{
	if (field.fixedSize && field.strided)
		return size_t(field.count) * field.first.size;
	size_t total = 0;
	for (uint32 i = 0; i < field.count; i++) {
		size_t size = _ItemAt(field, int32(i)).size;
		total += field.fixedSize ? size : PaddedItemSize(size);
	}
	return total;
}

ssize_t BMessage::FlattenedSize() const
{
	size_t total = kHeaderSize + 1;
	for (const Field& field : fFields)
		total += 1 + 4 + (field.count == 1 ? 0 : 4) + 4 + 1 + field.nameLength + _FieldDataSize(field);
	return ssize_t(total);
}

// Writes straight into memory that holds the whole flattened message.
class MemoryWriter
{
public:
	explicit MemoryWriter(char* out) : fOut(out) {}

	void Put(const void* data, size_t size)
	{
		memcpy(fOut, data, size);
		fOut += size;
	}
	void Put32(uint32 value)
	{
		WriteLE32(fOut, value);
		fOut += 4;
	}
	void Put8(uint8 value) { *fOut++ = char(value); }
	void Zeros(size_t count)
	{
		memset(fOut, 0, count);
		fOut += count;
	}

private:
	char* fOut;
};

template <typename Writer> void BMessage::_WriteFlat(Writer& writer, size_t total) const
{
	char header[kHeaderSize];
	WriteLE32(header, kMagic);
	WriteLE32(header + 8, uint32(total));
	WriteLE32(header + 12, what);
	header[16] = kHeaderValid;
	WriteLE32(header + 4, HeaderChecksum(reinterpret_cast<const uint8*>(header), kHeaderSize));
	writer.Put(header, kHeaderSize);

	for (const Field& field : fFields) {
		bool single = field.count == 1;
		writer.Put8(uint8(kFieldValid | (field.fixedSize ? kFieldFixed : 0) |
			(single ? kFieldSingle : 0)));
		writer.Put32(field.type);
		if (!single)
			writer.Put32(field.count);
		writer.Put32(uint32(_FieldDataSize(field)));
		writer.Put8(field.nameLength);
		writer.Put(_Name(field), field.nameLength);
		if (field.fixedSize && field.strided) {
			writer.Put(fData.data() + field.first.offset, size_t(field.count) * field.first.size);
			continue;
		}
		for (uint32 i = 0; i < field.count; i++) {
			Item item = _ItemAt(field, int32(i));
			if (!field.fixedSize)
				writer.Put32(item.size);
			writer.Put(fData.data() + item.offset, item.size);
			if (!field.fixedSize)
				writer.Zeros(PaddedItemSize(item.size) - 4 - item.size);
		}
	}
	writer.Put8(0);
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == nullptr)
		return B_BAD_VALUE;
	ssize_t total = FlattenedSize();
	if (total > INT32_MAX)
		return B_NO_MEMORY;
	if (auto* memory = dynamic_cast<BMallocIO*>(stream))
		memory->Reserve(size_t(memory->Position()) + size_t(total));
	FlatWriter writer(stream);
	_WriteFlat(writer, size_t(total));
	status_t status = writer.Flush();
	if (status == B_OK && size != nullptr)
		*size = total;
	return status;
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
	ssize_t total = FlattenedSize();
	if (buffer == nullptr || size < total || total > INT32_MAX)
		return B_BAD_VALUE;
	MemoryWriter writer(buffer);
	_WriteFlat(writer, size_t(total));
	return B_OK;
}

status_t BMessage::Unflatten(const void* data, size_t size, std::string* whyNot)
{
	MakeEmpty();
	what = 0;
	if (whyNot != nullptr)
		whyNot->clear();
	if (data == nullptr)
		return B_BAD_VALUE;
	MessageParser parser(static_cast<const uint8*>(data), whyNot);
	if (!parser.Parse(0, size, 0, this)) {
		MakeEmpty();
		what = 0;
		return B_BAD_VALUE;
	}
	return B_OK;
}

status_t BMessage::_UnflattenTrusted(const void* data, size_t size)
{
	MakeEmpty();
	MessageParser parser(static_cast<const uint8*>(data), nullptr, true);
	if (!parser.Parse(0, size, 0, this)) {
		MakeEmpty();
		what = 0;
		return B_BAD_VALUE;
	}
	return B_OK;
}

status_t BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == nullptr)
		return B_BAD_VALUE;
	uint32 declared = ReadLE32(reinterpret_cast<const uint8*>(flatBuffer) + 8);
	return Unflatten(flatBuffer, declared);
}

status_t BMessage::Unflatten(BDataIO* stream, std::string* whyNot)
{
	MakeEmpty();
	what = 0;
	if (whyNot != nullptr)
		whyNot->clear();
	if (stream == nullptr)
		return B_BAD_VALUE;
	std::vector<char> bytes(kHeaderSize);
	if (stream->ReadExactly(bytes.data(), kHeaderSize) != B_OK) {
		if (whyNot != nullptr)
			*whyNot = "truncated at byte 0: shorter than a message header";
		return B_BAD_VALUE;
	}
	const uint8* header = reinterpret_cast<const uint8*>(bytes.data());
	uint32 declared = ReadLE32(header + 8);
	if (ReadLE32(header) != kMagic || declared <= kHeaderSize || declared > INT32_MAX) {
		// Let the parser word the complaint.
		return Unflatten(bytes.data(), bytes.size(), whyNot);
	}
	// Grow as bytes arrive, so a size that lies costs no more than what came.
	size_t have = kHeaderSize;
	while (have < declared) {
		size_t chunk = std::min<size_t>(declared - have, std::max<size_t>(have, 64 * 1024));
		bytes.resize(have + chunk);
		ssize_t got = stream->Read(bytes.data() + have, chunk);
		if (got <= 0)
			break;
		have += size_t(got);
	}
	bytes.resize(have);
	return Unflatten(bytes.data(), bytes.size(), whyNot);
}

// #pragma mark - adding

status_t BMessage::AddString(const char* name, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	return _AddItem(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}

status_t BMessage::AddString(const char* name, const BString& string)
{
	return AddString(name, string.String());
}

#define QV_ADD_FIXED(Name, Type, code)                                                             \
	status_t BMessage::Add##Name(const char* name, Type value)                                    \
	{                                                                                              \
		return _AddItem(name, code, &value, sizeof(value), true);                                  \
	}
QV_ADD_FIXED(Int8, int8, B_INT8_TYPE)
QV_ADD_FIXED(Int16, int16, B_INT16_TYPE)
QV_ADD_FIXED(Int32, int32, B_INT32_TYPE)
QV_ADD_FIXED(Int64, int64, B_INT64_TYPE)
QV_ADD_FIXED(Float, float, B_FLOAT_TYPE)
QV_ADD_FIXED(Double, double, B_DOUBLE_TYPE)
QV_ADD_FIXED(Point, BPoint, B_POINT_TYPE)
QV_ADD_FIXED(Rect, BRect, B_RECT_TYPE)
#undef QV_ADD_FIXED

status_t BMessage::AddBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return _AddItem(name, B_BOOL_TYPE, &byte, 1, true);
}

// A ref travels as its directory path and its name, each NUL-terminated.
static std::string FlattenRef(const entry_ref& ref)
{
	std::string bytes = ref.directory;
	bytes.push_back('\0');
	bytes += ref.name;
	bytes.push_back('\0');
	return bytes;
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::string bytes = FlattenRef(*ref);
	return _AddItem(name, B_REF_TYPE, bytes.data(), bytes.size(), false);
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	if (message == this) {
		BMessage copy(*this);
		return AddMessage(name, &copy);
	}
	// Flattened straight into this message's own bytes.
	ssize_t size = message->FlattenedSize();
	if (size > INT32_MAX)
		return B_NO_MEMORY;
	return _AddItemWith(name, B_MESSAGE_TYPE, size_t(size), false, [&](char* destination) {
		MemoryWriter writer(destination);
		message->_WriteFlat(writer, size_t(size));
		return B_OK;
	});
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	bool isFixedSize, int32)
{
	if (numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	if (!MessageParser::CheckItem(type, data, size_t(numBytes)))
		return B_BAD_VALUE;
	if (type == B_MESSAGE_TYPE && isFixedSize)
		return B_BAD_VALUE;
	return _AddItem(name, type, data, size_t(numBytes), isFixedSize);
}

// #pragma mark - finding

status_t BMessage::FindString(const char* name, int32 index, const char** string) const
{
	Item item;
	status_t status = _FindItem(name, B_STRING_TYPE, index, &item);
	if (status != B_OK)
		return status;
	if (item.size == 0 || fData[item.offset + item.size - 1] != '\0')
		return B_BAD_DATA;
	if (string != nullptr)
		*string = fData.data() + item.offset;
	return B_OK;
}

status_t BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t BMessage::FindString(const char* name, int32 index, BString* string) const
{
	const char* text;
	status_t status = FindString(name, index, &text);
	if (status == B_OK && string != nullptr)
		string->SetTo(text);
	return status;
}

status_t BMessage::FindString(const char* name, BString* string) const
{
	return FindString(name, 0, string);
}

#define QV_FIND_FIXED(Name, Type, code)                                                            \
	status_t BMessage::Find##Name(const char* name, int32 index, Type* value) const               \
	{                                                                                              \
		Type found;                                                                                \
		status_t status = _FindFixed(name, code, index, &found, sizeof(found));                    \
		if (status == B_OK && value != nullptr)                                                    \
			*value = found;                                                                        \
		return status;                                                                             \
	}                                                                                              \
	status_t BMessage::Find##Name(const char* name, Type* value) const                            \
	{                                                                                              \
		return Find##Name(name, 0, value);                                                         \
	}
QV_FIND_FIXED(Int8, int8, B_INT8_TYPE)
QV_FIND_FIXED(Int16, int16, B_INT16_TYPE)
QV_FIND_FIXED(Int32, int32, B_INT32_TYPE)
QV_FIND_FIXED(Int64, int64, B_INT64_TYPE)
QV_FIND_FIXED(Float, float, B_FLOAT_TYPE)
QV_FIND_FIXED(Double, double, B_DOUBLE_TYPE)
QV_FIND_FIXED(Point, BPoint, B_POINT_TYPE)
QV_FIND_FIXED(Rect, BRect, B_RECT_TYPE)
#undef QV_FIND_FIXED

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	uint8 byte;
	status_t status = _FindFixed(name, B_BOOL_TYPE, index, &byte, 1);
	if (status == B_OK && value != nullptr)
		*value = byte != 0;
	return status;
}

status_t BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	Item item;
	status_t status = _FindItem(name, B_REF_TYPE, index, &item);
	if (status != B_OK)
		return status;
	const char* bytes = fData.data() + item.offset;
	const char* split = static_cast<const char*>(memchr(bytes, '\0', item.size));
	if (split == nullptr || bytes[item.size - 1] != '\0')
		return B_BAD_DATA;
	if (ref != nullptr) {
		ref->directory.assign(bytes, size_t(split - bytes));
		ref->name.assign(split + 1);
	}
	return B_OK;
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	Item item;
	status_t status = _FindItem(name, B_MESSAGE_TYPE, index, &item);
	if (status != B_OK || message == nullptr)
		return status;
	if (message == this) {
		std::vector<char> copy(fData.data() + item.offset, fData.data() + item.offset + item.size);
		return message->_UnflattenTrusted(copy.data(), copy.size());
	}
	return message->_UnflattenTrusted(fData.data() + item.offset, item.size);
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
	ssize_t* numBytes) const
{
	Item item;
	status_t status = _FindItem(name, type, index, &item);
	if (status != B_OK)
		return status;
	if (data != nullptr)
		*data = fData.data() + item.offset;
	if (numBytes != nullptr)
		*numBytes = ssize_t(item.size);
	return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

int16 BMessage::FindInt16(const char* name, int32 index) const
{
	int16 value = 0;
	FindInt16(name, index, &value);
	return value;
}

int32 BMessage::FindInt32(const char* name, int32 index) const
{
	int32 value = 0;
	FindInt32(name, index, &value);
	return value;
}

bool BMessage::FindBool(const char* name, int32 index) const
{
	bool value = false;
	FindBool(name, index, &value);
	return value;
}

const char* BMessage::FindString(const char* name, int32 index) const
{
	const char* text = nullptr;
	FindString(name, index, &text);
	return text;
}

// #pragma mark - replacing

status_t BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	return _ReplaceItem(name, B_STRING_TYPE, index, string, strlen(string) + 1);
}

status_t BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

#define QV_REPLACE_FIXED(Name, Type, code)                                                         \
	status_t BMessage::Replace##Name(const char* name, int32 index, Type value)                   \
	{                                                                                              \
		return _ReplaceItem(name, code, index, &value, sizeof(value));                             \
	}                                                                                              \
	status_t BMessage::Replace##Name(const char* name, Type value)                                \
	{                                                                                              \
		return Replace##Name(name, 0, value);                                                      \
	}
QV_REPLACE_FIXED(Int16, int16, B_INT16_TYPE)
QV_REPLACE_FIXED(Int32, int32, B_INT32_TYPE)
QV_REPLACE_FIXED(Int64, int64, B_INT64_TYPE)
QV_REPLACE_FIXED(Float, float, B_FLOAT_TYPE)
QV_REPLACE_FIXED(Double, double, B_DOUBLE_TYPE)
QV_REPLACE_FIXED(Point, BPoint, B_POINT_TYPE)
QV_REPLACE_FIXED(Rect, BRect, B_RECT_TYPE)
#undef QV_REPLACE_FIXED

status_t BMessage::ReplaceInt8(const char* name, int8 value)
{
	return _ReplaceItem(name, B_INT8_TYPE, 0, &value, 1);
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	uint8 byte = value ? 1 : 0;
	return _ReplaceItem(name, B_BOOL_TYPE, index, &byte, 1);
}

status_t BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::string bytes = FlattenRef(*ref);
	return _ReplaceItem(name, B_REF_TYPE, 0, bytes.data(), bytes.size());
}

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	BMallocIO flat;
	status_t status = message->Flatten(&flat);
	if (status != B_OK)
		return status;
	return _ReplaceItem(name, B_MESSAGE_TYPE, index, flat.Buffer(), flat.BufferLength());
}

status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
	ssize_t numBytes)
{
	if (numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	return _ReplaceItem(name, type, index, data, size_t(numBytes));
}

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

void BMessage::PrintToStream() const
{
	DumpMessage(*this, stdout, 0);
}
