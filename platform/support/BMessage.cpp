// BMessage: storage and the typed accessors. Reading flattened bytes is in
// MessageReader.cpp, writing them in MessageFlatten.cpp.
//
// A message keeps its item bytes in one buffer and its names in another, so a
// message costs three allocations however many fields it has; an unflattened
// message starts as a copy of its flattened bytes with items pointing into it.
// Nested messages stay flattened until FindMessage rebuilds them.
#include "platform/support/BMessage.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "platform/support/MessageFormat.h"
#include "platform/support/MessageReader.h"

using namespace message_format;

// Holds named lists of typed items and gives typed access to them. Adding ends in _AddItemWith,
// which writes the bytes at the end of fData and then enters or extends a field. Finding goes
// through _FindItem, and replacing through _ReplaceItem, which reuses the old bytes when the new
// ones fit. Fixed-size items lying back to back form a strided field, kept as a first item and a
// count. Lookups update fLastFound and GetInfo updates fTypeCursor even in const calls, so threads
// sharing a message need a lock.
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
	// A size of 0 means that the type has no fixed size here, as with strings, refs and messages.
	default:
		return 0;
	}
}

// Walks flattened bytes, refusing anything that does not add up. With a target
// message it also records the top level's fields; nested messages are only
// checked.// #pragma mark - fields and items

const BMessage::Field* BMessage::_FindField(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	return _FindField(name, strlen(name));
}

const BMessage::Field* BMessage::_FindField(const char* name, size_t length) const
{
	// A shadowed field repeats the name of an earlier one. It must be skipped because the guesses
	// below can start in the middle of the list and would otherwise land on the later duplicate.
	auto matches = [&](const Field& field) {
		// Names of one message often share their first letters ("drkey",
		// "drname"), so the last letter is compared before the rest.
		if (field.nameLength != length || field.shadowed)
			return false;
		const char* candidate = _Name(field);
		// The lengths are already known to be equal. An empty name must not get this far, as
		// length - 1 would wrap; _AddItemWith refuses to add one.
		return candidate[length - 1] == name[length - 1] && memcmp(candidate, name, length) == 0;
	};
	// Readers mostly ask for fields in the order they were written, or for the
	// same field again: try the one after the last found, then that one.
	size_t count = fFields.size();
	// fLastFound is only a hint: it may be out of date after fields were removed, so each guess is
	// checked against the count and the name. With fields a, b and c read in order, finding a at 0
	// makes 1 the first guess for b.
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
	// The offset is computed, not stored: with a first offset of 40 and a size of 4, item 3 is at
	// 40 + 3 * 4 = 52.
	if (field.strided)
		return Item{field.first.offset + uint32(index) * field.first.size, field.first.size};
	if (index == 1)
		return field.second;
	// The list holds the items from the third on, so index 2 is more[0].
	return field.more[size_t(index) - 2];
}

BMessage::Item& BMessage::_ItemSlot(Field& field, int32 index)
{
	// A strided field stores just its first item, so there is no slot to return for a later one.
	assert(!field.strided && "strided items have no slots");
	return index == 0 ? field.first : index == 1 ? field.second : field.more[size_t(index) - 2];
}

void BMessage::_PushItem(Field& field, Item item)
{
	assert(!field.strided && "strided fields grow by their count");
	// The first two items live in the field itself and the list is used from the third on. The old
	// count picks the place, so it is raised last.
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
	// Count and first item are saved because _PushItem rewrites both. A first offset of 40 with
	// size 4 and count 3 is listed as 40, 44 and 48.
	uint32 count = field.count;
	Item first = field.first;
	// This flag has to go before the first _PushItem, which asserts that the field is not strided.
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
	// B_ANY_TYPE accepts the field whatever its type.
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	// The negative test comes first, since the cast would turn -1 into a huge index.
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
	// The copy below writes size bytes to the caller's variable, so an item of another size is
	// refused and not read short or long.
	if (item.size != size)
		return B_BAD_DATA;
	// Items are packed without padding: a double added after a single bool starts at offset 1.
	// Copying bytes avoids a misaligned typed read.
	memcpy(out, fData.data() + item.offset, size);
	return B_OK;
}

status_t BMessage::_AppendBytes(const void* data, size_t size, uint32* offset)
{
	if (fData.size() + size > UINT32_MAX)
		return B_MESSAGE_TOO_BIG;
	*offset = uint32(fData.size());
	if (size > 0)
		fData.append(data, size);
	return B_OK;
}

status_t BMessage::_AddItem(const char* name, type_code type, const void* data, size_t size,
                            bool fixedSize)
{
	// The buffer grows before this function runs and may move, so data must lie outside this
	// message's own bytes.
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
			return B_MESSAGE_TOO_BIG;
	}
	size_t oldEnd = fData.size();
	if (oldEnd + size > UINT32_MAX)
		return B_MESSAGE_TOO_BIG;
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
	if (!MessageReader::CheckItem(field->type, data, size))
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
	if (status_t status = _AppendBytes(data, size, &offset); status != B_OK)
		return status;
	_ItemSlot(*field, index) = Item{offset, uint32(size)};
	return B_OK;
}

// #pragma mark - walking the fields

// By index a walk costs O(1) a step: all fields are indexed directly, and the
// fields of one type from where the previous call of that walk stopped.
status_t BMessage::GetInfo(type_code typeRequested, int32 index, const char** nameFound,
                           type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	const Field* found = nullptr;
	if (typeRequested == B_ANY_TYPE) {
		if (fFields.empty())
			return B_BAD_TYPE;
		if (size_t(index) >= fFields.size())
			return B_BAD_INDEX;
		found = &fFields[size_t(index)];
	} else {
		// The cursor's index counts the fields of this type before its position. Adding a field
		// appends it, so the cursor stays usable; removing one shifts positions, which is why
		// RemoveName resets it.
		TypeCursor& cursor = fTypeCursor;
		// The cursor moves forward only, so another type or a smaller index starts again from the
		// first field.
		if (cursor.type != typeRequested || cursor.index > index)
			cursor = TypeCursor{typeRequested, 0, 0};
		// For fields of type int32, string, int32, asking for int32 number 0 stops at position 0.
		// Asking for number 1 resumes there, raises the index to 1, passes the string and stops at
		// position 2.
		for (; cursor.position < fFields.size(); cursor.position++) {
			if (fFields[cursor.position].type != typeRequested)
				continue;
			if (cursor.index == index) {
				found = &fFields[cursor.position];
				break;
			}
			cursor.index++;
		}
		if (found == nullptr)
			return cursor.index == 0 ? B_BAD_TYPE : B_BAD_INDEX;
	}
	if (nameFound != nullptr)
		*nameFound = _Name(*found);
	if (typeFound != nullptr)
		*typeFound = found->type;
	if (countFound != nullptr)
		*countFound = int32(found->count);
	return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	const Field* field = _FindField(name);
	// A missing name still sets both results, to 0.
	if (typeFound != nullptr)
		*typeFound = field != nullptr ? field->type : 0;
	if (countFound != nullptr)
		*countFound = field != nullptr ? int32(field->count) : 0;
	return field != nullptr ? B_OK : B_NAME_NOT_FOUND;
}

int32 BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return int32(fFields.size());
	return int32(std::count_if(fFields.begin(), fFields.end(),
	                           [type](const Field& f) { return f.type == type; }));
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
	fTypeCursor = TypeCursor{};
	return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// The length is saved because erasing shifts the later fields into the place that field points
	// at.
	size_t length = field->nameLength;
	// Only the entry goes: the name and the item bytes stay in fNames and fData, so the offsets of
	// the other fields remain right.
	fFields.erase(fFields.begin() + (field - fFields.data()));
	fTypeCursor = TypeCursor{};
	// A field of the same name read from flattened bytes is now the first.
	for (Field& other : fFields) {
		if (other.shadowed && other.nameLength == length &&
		    memcmp(_Name(other), name, length) == 0) {
			other.shadowed = false;
			// Just the first duplicate is uncovered; further ones stay hidden behind it.
			break;
		}
	}
	return B_OK;
}

status_t BMessage::RemoveData(const char* name, int32 index)
{
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (index < 0 || uint32(index) >= field->count)
		return B_BAD_INDEX;
	// The last item takes its field along, so no field is left with a count of 0.
	if (field->count == 1)
		return RemoveName(name);
	// The remaining items are collected first, because _PushItem overwrites the slots that _ItemAt
	// reads. Their order is kept: removing index 1 of three leaves the old items 0 and 2.
	std::vector<Item> items;
	items.reserve(field->count);
	for (uint32 i = 0; i < field->count; i++) {
		if (int32(i) != index)
			items.push_back(_ItemAt(*field, int32(i)));
	}
	// A removed item may leave a hole between the others, so they are listed one by one from here
	// on.
	field->strided = false;
	field->count = 0;
	field->more.clear();
	for (const Item& item : items)
		_PushItem(*field, item);
	return B_OK;
}
// #pragma mark - adding

status_t BMessage::AddString(const char* name, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	// The terminator is stored as part of the item, so an empty string takes one byte; FindString
	// insists on finding it.
	return _AddItem(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}

// A typed value as its item bytes: bools are one byte, 0 or 1.
template <typename T> struct StoredForm
{
	using Type = T;
	static T To(T value) { return value; }
	static T From(T stored) { return stored; }
};
template <> struct StoredForm<bool>
{
	using Type = uint8;
	static uint8 To(bool value) { return value ? 1 : 0; }
	// A byte other than 0 reads as true. Copying a 2 straight into a bool would give it an invalid
	// value.
	static bool From(uint8 stored) { return stored != 0; }
};

#define QV_MESSAGE_TYPE(Name, T, code)                                                             \
	status_t BMessage::Add##Name(const char* name, T value)                                        \
	{                                                                                              \
		typename StoredForm<T>::Type stored = StoredForm<T>::To(value);                            \
		return _AddItem(name, code, &stored, sizeof(stored), true);                                \
	}                                                                                              \
	status_t BMessage::Find##Name(const char* name, int32 index, T* value) const                   \
	{                                                                                              \
		typename StoredForm<T>::Type stored;                                                       \
		status_t status = _FindFixed(name, code, index, &stored, sizeof(stored));                  \
		if (status == B_OK && value != nullptr)                                                    \
			*value = StoredForm<T>::From(stored);                                                  \
		return status;                                                                             \
	}                                                                                              \
	status_t BMessage::Find##Name(const char* name, T* value) const                                \
	{                                                                                              \
		return Find##Name(name, 0, value);                                                         \
	}                                                                                              \
	status_t BMessage::Replace##Name(const char* name, int32 index, T value)                       \
	{                                                                                              \
		typename StoredForm<T>::Type stored = StoredForm<T>::To(value);                            \
		return _ReplaceItem(name, code, index, &stored, sizeof(stored));                           \
	}                                                                                              \
	status_t BMessage::Replace##Name(const char* name, T value)                                    \
	{                                                                                              \
		return Replace##Name(name, 0, value);                                                      \
	}
#include "platform/support/MessageTypes.def"
#undef QV_MESSAGE_TYPE

// A ref travels as its directory path and its name, each NUL-terminated.
static std::string FlattenRef(const entry_ref& ref)
{
	// A directory "/home" and a name "a" give 5 + 1 + 1 + 1 = 8 bytes. FindRef splits them again
	// at the first NUL.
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
	if (uint64(size) > kMaxFlattenedSize)
		return B_MESSAGE_TOO_BIG;
	return _AddItemWith(name, B_MESSAGE_TYPE, size_t(size), false, [&](char* destination) {
		message->_FlattenInto(destination, size_t(size));
		return B_OK;
	});
}

status_t BMessage::AddFlattenedMessage(const char* name, size_t size,
                                       const std::function<status_t(char*)>& write)
{
	if (size > kMaxFlattenedSize)
		return B_MESSAGE_TOO_BIG;
	if (size < kHeaderSize + 1)
		return B_BAD_VALUE;
	return _AddItemWith(name, B_MESSAGE_TYPE, size, false, write);
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32)
{
	if (numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	if (!MessageReader::CheckItem(type, data, size_t(numBytes)))
		return B_BAD_VALUE;
	// AddMessage stores messages as variable-size items. A fixed-size one would make a field to
	// which AddMessage could not add.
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
	// The last byte must be NUL, because the caller receives a plain C string without a length.
	// Testing for an empty item first keeps the index from wrapping.
	if (item.size == 0 || fData[item.offset + item.size - 1] != '\0')
		return B_BAD_DATA;
	// The pointer leads into fData, so it holds only while the message is left unchanged.
	if (string != nullptr)
		*string = fData.data() + item.offset;
	return B_OK;
}

status_t BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	Item item;
	status_t status = _FindItem(name, B_REF_TYPE, index, &item);
	if (status != B_OK)
		return status;
	const char* bytes = fData.data() + item.offset;
	const char* split = static_cast<const char*>(memchr(bytes, '\0', item.size));
	// In an empty item memchr finds nothing, and the test ends before item.size - 1 can wrap.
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
	// A null target turns the call into a test for the item's presence.
	if (status != B_OK || message == nullptr)
		return status;
	if (message == this) {
		// Unflattening into this message replaces the very buffer that holds the nested bytes, so
		// they are copied out first.
		std::vector<char> copy(fData.data() + item.offset, fData.data() + item.offset + item.size);
		return message->_Unflatten(copy.data(), copy.size(), true, nullptr);
	}
	return message->_Unflatten(fData.data() + item.offset, item.size, true, nullptr);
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
	// As in FindString, this points into the message and is not a copy.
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

// The forms that return a value directly give 0, false or nullptr on failure, so a missing number
// can't be told from a stored 0. Callers who need the difference use the forms with a status.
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

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// The replacement is complete in a buffer of its own before _ReplaceItem touches fData, so the
	// message may replace one of its own items with itself.
	BMallocIO flat;
	status_t status = message->Flatten(&flat);
	if (status != B_OK)
		return status;
	return _ReplaceItem(name, B_MESSAGE_TYPE, index, flat.Buffer(), flat.BufferLength());
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes)
{
	// Null data is accepted only together with a length of 0; _ReplaceItem then decides whether
	// the field's type allows an empty item.
	if (numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	return _ReplaceItem(name, type, index, data, size_t(numBytes));
}

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

std::string MessageTooBig(uint64 flattenedSize, uint64 limit)
{
	std::string text = "the message would be " + SizeText(flattenedSize) + ": ";
	if (limit >= kMaxFlattenedSize)
		return text + strerror_status(B_MESSAGE_TOO_BIG);
	return text + "more than the " + SizeText(limit) + " a message between programs holds";
}
