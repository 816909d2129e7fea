// BMessage: a `what` code and named, typed fields of items, flattened into the
// framework's published byte format. Items keep the order they were added in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/support/BDataIO.h"
#include "platform/support/BPoint.h"
#include "platform/support/BRect.h"
#include "platform/support/BString.h"
#include "platform/support/ByteBuffer.h"
#include "platform/support/SupportDefs.h"
#include "platform/support/TypeConstants.h"
#include "platform/support/entry_ref.h"

class BMessage
{
public:
	uint32 what = 0;

	BMessage() = default;
	explicit BMessage(uint32 command) : what(command) {}
	BMessage(const BMessage& other) = default;
	BMessage(BMessage&& other) noexcept = default;
	BMessage& operator=(const BMessage& other) = default;
	BMessage& operator=(BMessage&& other) noexcept = default;
	virtual ~BMessage() = default;

	// Walking the fields. GetInfo by index counts only the fields of
	// `typeRequested` (B_ANY_TYPE counts all); the name stays valid until the
	// message changes.
	status_t GetInfo(type_code typeRequested, int32 index, const char** nameFound,
	                 type_code* typeFound, int32* countFound = nullptr) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const { return fFields.empty(); }
	bool HasData(const char* name, type_code type, int32 index = 0) const;
	status_t MakeEmpty();
	status_t RemoveName(const char* name);
	status_t RemoveData(const char* name, int32 index = 0);

	// Flattening. Unflatten refuses, whole, anything that does not add up and
	// then leaves the message empty; `whyNot` says what and where.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
	// Trusts the header's declared size: the buffer must hold that many bytes.
	status_t Unflatten(const char* flatBuffer);
	status_t Unflatten(const void* data, size_t size, std::string* whyNot = nullptr);
	// The same, taking the bytes as the message's own instead of copying
	// them, so that a large message received is held once; refused bytes are
	// freed.
	status_t Unflatten(ByteBuffer&& bytes, std::string* whyNot = nullptr);
	status_t Unflatten(BDataIO* stream, std::string* whyNot = nullptr);

	status_t AddString(const char* name, const char* string);
	status_t AddRef(const char* name, const entry_ref* ref);
	// Adds a copy; the caller keeps its own message.
	status_t AddMessage(const char* name, const BMessage* message);
	// Adds a message item of `size` bytes that `write(destination)` fills in
	// place with a flattened message of exactly that size, trusted as
	// AddMessage's are: for an owner that flattens a large message itself
	// rather than build it. Nothing is added unless `write` gives B_OK.
	status_t AddFlattenedMessage(const char* name, size_t size,
	                             const std::function<status_t(char* destination)>& write);
	status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	                 bool isFixedSize = true, int32 numItems = 1);

	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	// The stored bytes, valid until the message changes. B_ANY_TYPE matches any.
	status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, int32 index, const void** data,
	                  ssize_t* numBytes) const;

	// Add, Find and Replace of each fixed-size type.
#define QV_MESSAGE_TYPE(Name, T, code)                                                             \
	status_t Add##Name(const char* name, T value);                                                 \
	status_t Find##Name(const char* name, T* value) const;                                         \
	status_t Find##Name(const char* name, int32 index, T* value) const;                            \
	status_t Replace##Name(const char* name, T value);                                             \
	status_t Replace##Name(const char* name, int32 index, T value);
#include "platform/support/MessageTypes.def"
#undef QV_MESSAGE_TYPE

	// The value-returning forms: 0, false or nullptr when the item is absent.
	int16 FindInt16(const char* name, int32 index) const;
	int32 FindInt32(const char* name, int32 index) const;
	bool FindBool(const char* name, int32 index) const;
	const char* FindString(const char* name, int32 index = 0) const;

	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
	status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
	                     ssize_t numBytes);

private:
	struct Item
	{
		uint32 offset;
		uint32 size;
	};
	struct Field
	{
		type_code type;
		uint32 nameOffset;
		uint32 count;
		Item first;
		// Items lie back to back from `first` when strided; otherwise item 1 is
		// `second` and `more` lists items 2…, so most fields allocate nothing.
		Item second;
		uint8 nameLength;
		bool fixedSize;
		bool strided;
		// A flattened message may hold a name twice: lookups by name reach the
		// first field of it and skip the later ones.
		bool shadowed;
		std::vector<Item> more;
	};

	// Where a walk of the fields of one type by index stands.
	struct TypeCursor
	{
		type_code type = 0;
		int32 index = 0;
		size_t position = 0;
	};

	friend class MessageBuilder;

	const Field* _FindField(const char* name) const;
	const Field* _FindField(const char* name, size_t length) const;
	Field* _FindField(const char* name);
	const char* _Name(const Field& field) const
	{
		return fNames.data() + field.nameOffset;
	}
	static Item _ItemAt(const Field& field, int32 index);
	// For fields that are not strided.
	static Item& _ItemSlot(Field& field, int32 index);
	static void _PushItem(Field& field, Item item);
	static void _Unstride(Field& field);
	status_t _FindItem(const char* name, type_code type, int32 index, Item* item) const;
	status_t _FindFixed(const char* name, type_code type, int32 index, void* out,
	                    size_t size) const;
	status_t _AppendBytes(const void* data, size_t size, uint32* offset);
	// Trusted bytes are an item of a message, checked when they came in.
	status_t _Unflatten(const void* data, size_t size, bool trusted, std::string* whyNot);
	status_t _ReadFlattened(const void* data, size_t size, bool trusted, std::string* whyNot);
	// Writes the flattened form, `total` bytes, to memory that holds it.
	void _FlattenInto(char* destination, size_t total) const;
	status_t _AddItem(const char* name, type_code type, const void* data, size_t size,
	                  bool fixedSize);
	// Adds an item of `size` bytes that `fill(destination)` writes in place.
	template <typename Fill>
	status_t _AddItemWith(const char* name, type_code type, size_t size, bool fixedSize, Fill fill);
	status_t _ReplaceItem(const char* name, type_code type, int32 index, const void* data,
	                      size_t size);
	size_t _FieldDataSize(const Field& field) const;
	template <typename Writer> void _WriteFlat(Writer& writer, size_t total) const;
	void _Print(int depth) const;

	// Names, NUL-terminated, back to back; item bytes, back to back. Removed and
	// replaced items leave their old bytes behind until the message is emptied.
	ByteBuffer fNames;
	ByteBuffer fData;
	std::vector<Field> fFields;
	// Where the last name lookup ended, to start the next one there.
	mutable size_t fLastFound = 0;
	mutable TypeCursor fTypeCursor;
};

// The most a flattened message takes: its sizes are 32-bit signed numbers.
constexpr uint64 kMaxFlattenedSize = INT32_MAX;

// "the message would be 2.2 GB: more than a message holds", for a message of
// `flattenedSize` bytes that could not be built whole; with a smaller `limit`,
// what a message between programs holds (MessageFrame::kMaxMessageSize).
std::string MessageTooBig(uint64 flattenedSize, uint64 limit = kMaxFlattenedSize);
