// The reader of flattened message bytes, which may come from anywhere: every
// count, length and offset is checked against the bytes that remain before it
// is used, and what it reads is reported to a visitor in the order of the bytes.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"
#include "platform/support/TypeConstants.h"

namespace message_format {

// One field record as it lies in the bytes. Offsets count from the start of the
// bytes the reader was given, not from the message the field belongs to.
struct FieldRecord
{
	type_code type;
	const char* name;
	uint8 nameLength;
	bool fixedSize;
	int32 count;
	size_t recordOffset;
	size_t dataOffset;
	size_t dataSize;

	// Fixed-size items lie back to back from `dataOffset`, each this long.
	size_t ItemSize() const { return dataSize / size_t(count); }
};

// What a read reports. Fixed-size items come only as their field's record;
// every variable-size item is reported, and when the reader visits nested
// messages (kVisitNested), the walk of a message item follows its report.
class MessageVisitor
{
public:
	virtual ~MessageVisitor() = default;
	virtual void BeginMessage(uint32 /*what*/, int /*depth*/) {}
	virtual void BeginField(const FieldRecord& /*field*/, int /*depth*/) {}
	virtual void VariableItem(const FieldRecord& /*field*/, int32 /*index*/, size_t /*offset*/,
	                          size_t /*size*/, int /*depth*/)
	{
	}
	virtual void EndField(const FieldRecord& /*field*/, int /*depth*/) {}
	virtual void EndMessage(int /*depth*/) {}
};

class MessageReader
{
public:
	enum Trust
	{
		// Bytes from outside: the header checksum, item contents and nested
		// messages are checked too.
		kUntrusted,
		// Bytes that were checked whole when they came in (an item of an existing
		// message): the bounds are still checked, the rest is not.
		kTrusted,
	};
	enum Nesting
	{
		// Nested messages are checked (when untrusted), not reported.
		kCheckNested,
		// Nested messages are read and reported, each after its item.
		kVisitNested
	};
	// A field of at least this many untrusted messages to check has them
	// checked on several threads.
	static constexpr int32 kManyMessages = 8192;

	MessageReader(const uint8* base, Trust trust, MessageVisitor* visitor = nullptr,
	              Nesting nesting = kCheckNested, std::string* whyNot = nullptr);

	// Reads the message of `size` bytes at `start`; false when it does not add
	// up, with `whyNot` saying what and where.
	bool Read(size_t start, size_t size, int depth);

	// Whether bytes may be an item of `type` at all (strings end in a NUL,
	// messages read, fixed types have their size).
	static bool CheckItem(type_code type, const void* data, size_t size);

private:
	bool _Fail(size_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));
	bool _ReadHeader(size_t start, size_t size, size_t* fieldsStart);
	// One field record from `*pos`; `*end` is set when it is the end byte.
	bool _ReadField(size_t start, size_t size, size_t* pos, bool* end, int depth);
	bool _ReadFieldHeader(size_t start, size_t size, size_t* pos, FieldRecord* field);
	bool _ReadFixedItems(const FieldRecord& field, int depth);
	bool _ReadVariableItems(const FieldRecord& field, int depth);
	bool _ReadManyMessages(const FieldRecord& field, int depth);
	bool _CheckItem(const FieldRecord& field, size_t offset, size_t size, int32 index, int depth);

	const uint8* fBase;
	Trust fTrust;
	MessageVisitor* fVisitor;
	Nesting fNesting;
	std::string* fWhyNot;
};

// Checks flattened bytes whole, then walks them in place with `visitor`,
// nested messages included. Nothing is reported for bytes that are refused.
status_t WalkFlattened(const void* data, size_t size, MessageVisitor* visitor,
                       std::string* whyNot = nullptr);

} // namespace message_format
