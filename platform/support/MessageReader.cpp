// The reader of flattened bytes, and BMessage's Unflatten on top of it.
#include "platform/support/MessageReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/support/BMessage.h"
#include "platform/support/MessageFormat.h"
#include "platform/support/Parallel.h"

namespace message_format {

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Parses flattened messages in place, from the header through the field records to their items,
// and reports what it meets to an optional visitor. Nested messages recurse through Read() with
// offsets counted from one shared base, so a fault names a byte of the whole input. Faults are
// worded by _Fail(), which keeps the first one. BMessage's Unflatten overloads run the reader with
// a MessageBuilder, which records the top-level fields as offsets, and keep the bytes only once
// the read has succeeded.
bool gCheckHeaderChecksum = true;
#endif

// Outside the fuzzing build this is a constant, so nothing at run time can turn the check off.
static bool ChecksChecksum()
{
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
	return gCheckHeaderChecksum;
#else
	return true;
#endif
}

MessageReader::MessageReader(const uint8* base, Trust trust, MessageVisitor* visitor,
                             Nesting nesting, std::string* whyNot)
    : fBase(base), fTrust(trust), fVisitor(visitor), fNesting(nesting), fWhyNot(whyNot)
{
}

// Returns false in every case, so that callers can write `return _Fail(...)`. A string that
// already holds text is left alone: the innermost fault comes first and survives, which is why the
// entry points clear the string before they read.
bool MessageReader::_Fail(size_t offset, const char* format, ...)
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
	// Only a colon right after a leading "truncated" counts. "truncated: no end byte" at 40
	// becomes "truncated at byte 40: no end byte", while a colon later in the text, as after a
	// field's name, leaves the wording whole.
	size_t colon = message.find(": ");
	if (colon != std::string::npos && message.compare(0, colon, "truncated") == 0)
		*fWhyNot = "truncated" + std::string(where) + message.substr(colon + 2);
	else
		*fWhyNot = std::string("bad message") + where + message;
	return false;
}

bool MessageReader::CheckItem(type_code type, const void* data, size_t size)
{
	size_t known = fixed_type_size(type);
	// A known size of 0 means that the type sets no size of its own.
	if (known != 0 && size != known)
		return false;
	if (type == B_STRING_TYPE)
		return size > 0 && static_cast<const char*>(data)[size - 1] == '\0';
	if (type == B_MESSAGE_TYPE) {
		// The depth starts at 1 because the item is to lie inside another message; one that passes
		// here still fits the nesting limit as a direct item of a top-level message.
		MessageReader reader(static_cast<const uint8*>(data), kUntrusted);
		return reader.Read(0, size, 1);
	}
	return true;
}

bool MessageReader::_CheckItem(const FieldRecord& field, size_t offset, size_t size, int32 index,
                               int depth)
{
	const int n = field.nameLength; // for "%.*s"
	// This comes before the trust test, so that a trusted walk descends into nested messages too.
	// The same reader goes on, and with it the same visitor.
	if (field.type == B_MESSAGE_TYPE && fNesting == kVisitNested)
		return Read(offset, size, depth + 1);
	if (field.type == B_MESSAGE_TYPE && fTrust == kUntrusted) {
		// A second reader without a visitor keeps the nested fields from being reported as if they
		// were the outer message's. It shares the base and the string, so its faults still count
		// from the outer bytes.
		MessageReader nested(fBase, fTrust, nullptr, fNesting, fWhyNot);
		return nested.Read(offset, size, depth + 1);
	}
	if (fTrust == kTrusted || field.type == B_ANY_TYPE || field.type == B_RAW_TYPE)
		return true;
	size_t known = fixed_type_size(field.type);
	if (known != 0 && size != known)
		return _Fail(offset, "field \"%.*s\": item %d has %zu bytes, its type has %zu", n,
		             field.name, index, size, known);
	if (field.type == B_STRING_TYPE && (size == 0 || fBase[offset + size - 1] != '\0'))
		return _Fail(offset, "field \"%.*s\": string %d does not end in a NUL", n, field.name,
		             index);
	return true;
}

// The header, checked; `*fieldsStart` is where the first field record lies,
// counted from `start`.
bool MessageReader::_ReadHeader(size_t start, size_t size, size_t* fieldsStart)
{
	const uint8* p = fBase + start;
	// The smallest message is 18 bytes: 17 of header and the end byte.
	if (size < kHeaderSize + 1)
		return _Fail(start, "truncated: a message needs at least %zu bytes, %zu remain",
		             kHeaderSize + 1, size);
	if (ReadLE32(p + kMagicOffset) != kMagic)
		return _Fail(start, "no 'FOB1' magic");
	uint32 declared = ReadLE32(p + kSizeOffset);
	// Too few bytes and too many are both refused; they are told apart only for the wording.
	if (declared > size)
		return _Fail(start + kSizeOffset, "truncated: the message declares %u bytes, %zu remain",
		             declared, size);
	if (declared != size)
		return _Fail(start + kSizeOffset, "the message declares %u bytes in a space of %zu",
		             declared, size);

	uint8 flags = p[kFlagsOffset];
	if ((flags & kHeaderValid) == 0)
		return _Fail(start + kFlagsOffset, "the header is not marked valid");
	size_t pos = kHeaderSize;
	if (flags & kHeaderTarget)
		pos += kTargetSize;
	if (flags & kHeaderReply)
		pos += kReplySize;
	// At least the end byte must follow the header. With both target and reply the fields start at
	// 17 + 4 + 16 = 37, so 38 bytes are needed. This test also keeps the checksum below from
	// reading past the message.
	if (pos >= size)
		return _Fail(start + kHeaderSize, "truncated: the header runs past the message's end");
	if (fTrust == kUntrusted && ChecksChecksum()) {
		// The sum runs to `pos`, so it covers the target and reply but none of the fields. For a
		// bare header it adds the groups at 8 and 12 and the flags byte at 16.
		uint32 checksum = HeaderChecksum(p, pos);
		uint32 stored = ReadLE32(p + kChecksumOffset);
		if (checksum != stored)
			return _Fail(start + kChecksumOffset,
			             "header checksum is 0x%08x, the header sums to 0x%08x", stored, checksum);
	}
	*fieldsStart = pos;
	return true;
}

bool MessageReader::Read(size_t start, size_t size, int depth)
{
	// The top level is depth 0, so depths 0 to 64 pass. The limit bounds the recursion, and so the
	// stack that nested input can use up.
	if (depth > kMaxDepth)
		return _Fail(start, "messages nested deeper than %d", kMaxDepth);
	size_t pos;
	if (!_ReadHeader(start, size, &pos))
		return false;
	// The visitor hears of a message before its fields are checked. If one of them is refused, it
	// has seen a beginning with no EndMessage().
	if (fVisitor != nullptr)
		fVisitor->BeginMessage(ReadLE32(fBase + start + kWhatOffset), depth);
	// Each successful _ReadField() consumes at least the flags byte, so the loop ends.
	for (bool end = false; !end;) {
		if (!_ReadField(start, size, &pos, &end, depth))
			return false;
	}
	if (fVisitor != nullptr)
		fVisitor->EndMessage(depth);
	return true;
}

// The flags, type, count, data size and name of a field record, with its data
// checked to lie inside the message.
bool MessageReader::_ReadFieldHeader(size_t start, size_t size, size_t* position,
                                     FieldRecord* field)
{
	const uint8* p = fBase + start;
	size_t pos = *position;
	// _ReadField() has already stepped past the flags byte.
	size_t fieldStart = pos - 1;
	uint8 fieldFlags = p[fieldStart];
	if ((fieldFlags & kFieldValid) == 0)
		return _Fail(start + fieldStart, "field record not marked valid (flags 0x%02x)",
		             fieldFlags);
	bool mini = fieldFlags & kFieldMini;
	bool single = fieldFlags & kFieldSingle;
	// After the flags, a mini single field needs 4 + 0 + 1 + 1 = 6 bytes and a full one 4 + 4 + 4
	// + 1 = 13. Testing the sum once covers the four reads that follow; the name has its own test.
	size_t countBytes = single ? 0 : mini ? 1 : 4;
	size_t sizeBytes = mini ? 1 : 4;
	if (size - pos < 4 + countBytes + sizeBytes + 1)
		return _Fail(start + pos, "truncated: a field record's header runs past the end");
	type_code type = ReadLE32(p + pos);
	pos += 4;
	// The cast to int32 keeps the sign: 0xffffffff becomes -1 and is refused below instead of
	// passing as a huge count. Mini values stay within 0 to 255.
	int64 count = single ? 1 : mini ? p[pos] : int32(ReadLE32(p + pos));
	pos += countBytes;
	int64 dataSize = mini ? p[pos] : int32(ReadLE32(p + pos));
	pos += sizeBytes;
	uint8 nameLength = p[pos++];
	if (nameLength == 0)
		return _Fail(start + pos - 1, "a field with an empty name");
	if (size - pos < nameLength)
		return _Fail(start + pos, "truncated: a field name of %u bytes, %zu remain", nameLength,
		             size - pos);
	const char* name = reinterpret_cast<const char*>(p + pos);
	const int n = nameLength; // for "%.*s"
	pos += nameLength;
	if (count <= 0)
		return _Fail(start + fieldStart, "field \"%.*s\" declares %lld items", n, name,
		             static_cast<long long>(count));
	// The negative case is tested first, because the cast to unsigned would hide it. `pos` is at
	// most `size` here, so the subtraction cannot wrap.
	if (dataSize < 0 || static_cast<uint64>(dataSize) > size - pos)
		return _Fail(start + pos, "truncated: field \"%.*s\" declares %lld bytes, %zu remain", n,
		             name, static_cast<long long>(dataSize), size - pos);
	// MessageBuilder stores the names with a NUL after each, so a NUL inside one would cut it
	// short.
	if (memchr(name, '\0', nameLength) != nullptr)
		return _Fail(start + pos - nameLength, "field name with a NUL in it");
	bool fixed = fieldFlags & kFieldFixed;
	// _ReadFixedItems() looks into the items after the first only for strings, so messages stored
	// this way would go unread.
	if (fixed && type == B_MESSAGE_TYPE)
		return _Fail(start + fieldStart, "field \"%.*s\" holds messages as fixed-size items", n,
		             name);
	*field = FieldRecord{type,         name,
	                     nameLength,   fixed,
	                     int32(count), start + fieldStart,
	                     start + pos,  size_t(dataSize)};
	*position = pos;
	return true;
}

bool MessageReader::_ReadField(size_t start, size_t size, size_t* pos, bool* end, int depth)
{
	if (*pos >= size)
		return _Fail(start + *pos, "truncated: no end byte after the fields");
	if (fBase[start + (*pos)++] == 0) {
		// The end byte must be the message's last byte.
		if (*pos != size)
			return _Fail(start + *pos, "%zu bytes after the end byte", size - *pos);
		*end = true;
		return true;
	}
	FieldRecord field;
	if (!_ReadFieldHeader(start, size, pos, &field))
		return false;
	if (fVisitor != nullptr)
		fVisitor->BeginField(field, depth);
	// The items are found by the record's own offsets; `*pos` stays at the start of the data until
	// they have passed.
	bool read = field.fixedSize ? _ReadFixedItems(field, depth) : _ReadVariableItems(field, depth);
	if (!read)
		return false;
	if (fVisitor != nullptr)
		fVisitor->EndField(field, depth);
	*pos += field.dataSize;
	return true;
}

// Same-size items: the size is checked once, only strings item by item.
bool MessageReader::_ReadFixedItems(const FieldRecord& field, int depth)
{
	const int n = field.nameLength; // for "%.*s"
	long long count = field.count;
	// The count is at least 1 here, as _ReadFieldHeader() refuses less.
	if (field.dataSize % size_t(count) != 0)
		return _Fail(field.dataOffset, "field \"%.*s\": %zu bytes do not divide into %lld items", n,
		             field.name, field.dataSize, count);
	size_t itemSize = field.ItemSize();
	// Zero bytes divide evenly by any count, so without this test a field with no data could claim
	// two billion items. One empty item is allowed.
	if (itemSize == 0 && count > 1)
		return _Fail(field.recordOffset, "field \"%.*s\": %lld items of no size", n, field.name,
		             count);
	// The first item stands for all of them where only the size matters.
	if (!_CheckItem(field, field.dataOffset, itemSize, 0, depth))
		return false;
	for (int32 i = 1; field.type == B_STRING_TYPE && i < field.count; i++) {
		if (!_CheckItem(field, field.dataOffset + size_t(i) * itemSize, itemSize, i, depth))
			return false;
	}
	return true;
}

// Each item an int32 length and its bytes, padded to 8.
bool MessageReader::_ReadVariableItems(const FieldRecord& field, int depth)
{
	// Only a read that checks nested messages without reporting them can be shared out: a visitor
	// needs them in byte order, and a trusted read does not check them.
	if (field.type == B_MESSAGE_TYPE && fTrust == kUntrusted && fNesting == kCheckNested &&
	    field.count >= kManyMessages)
		return _ReadManyMessages(field, depth);
	const int n = field.nameLength; // for "%.*s"
	size_t end = field.dataOffset + field.dataSize;
	size_t q = field.dataOffset;
	for (int32 i = 0; i < field.count; i++) {
		if (end - q < 4)
			return _Fail(q, "truncated: field \"%.*s\": item %d has no length", n, field.name, i);
		uint32 length = ReadLE32(fBase + q);
		q += 4;
		// Comparing with what remains, rather than adding `length` to `q`, avoids an overflow; `q`
		// never passes `end`.
		if (length > end - q)
			return _Fail(q, "truncated: field \"%.*s\": item %d declares %u bytes, %zu remain", n,
			             field.name, i, length, end - q);
		if (fVisitor != nullptr)
			fVisitor->VariableItem(field, i, q, length, depth);
		if (!_CheckItem(field, q, length, i, depth))
			return false;
		q += length;
		// An item of 5 bytes takes 16 in all, so 16 - 4 - 5 = 7 bytes of padding are skipped. The
		// padding may be cut short at the end of the data, hence the minimum.
		q += std::min(PaddedItemSize(length) - 4 - length, end - q);
	}
	if (q != end)
		return _Fail(q, "field \"%.*s\": %zu bytes after its last item", n, field.name, end - q);
	return true;
}

// The messages of a field that holds many, as a set holds its records: their
// lengths are walked first, then the messages checked on several threads. What
// is refused is what the walk item by item refuses, with the same words: the
// first fault in the order of the bytes.
bool MessageReader::_ReadManyMessages(const FieldRecord& field, int depth)
{
	const int n = field.nameLength; // for "%.*s"
	size_t end = field.dataOffset + field.dataSize;
	size_t q = field.dataOffset;
	struct Span
	{
		size_t offset, size;
	};
	std::vector<Span> items;
	// Each item takes 8 bytes or more: a count that claims more than the bytes
	// hold costs only what they can.
	items.reserve(std::min(size_t(field.count), field.dataSize / 8));
	// The fault of the walk over the lengths, if any; a message before it that
	// is refused comes first.
	std::string lengthFault;
	// This reader only lends its _Fail(). Its separate string holds the fault back until the
	// messages before it have been checked.
	MessageReader lengths(fBase, fTrust, nullptr, fNesting, &lengthFault);
	for (int32 i = 0; i < field.count && lengthFault.empty(); i++) {
		if (end - q < 4) {
			lengths._Fail(q, "truncated: field \"%.*s\": item %d has no length", n, field.name, i);
			break;
		}
		uint32 length = ReadLE32(fBase + q);
		q += 4;
		if (length > end - q) {
			lengths._Fail(q, "truncated: field \"%.*s\": item %d declares %u bytes, %zu remain", n,
			              field.name, i, length, end - q);
			break;
		}
		// The visitor is called here, on the calling thread and in item order, since the readers
		// in the tasks have none. It therefore hears of items whose messages may still be refused.
		if (fVisitor != nullptr)
			fVisitor->VariableItem(field, i, q, length, depth);
		items.push_back({q, length});
		q += length;
		q += std::min(PaddedItemSize(length) - 4 - length, end - q);
	}
	if (lengthFault.empty() && q != end) {
		lengths._Fail(q, "field \"%.*s\": %zu bytes after its last item", n, field.name, end - q);
	}

	// The items go in runs of kRun, each a task; each run keeps the first
	// message it refuses, and the earliest of those wins.
	constexpr size_t kRun = 4096;
	// Rounded up: 10000 items make 3 runs, the last one shorter.
	const size_t runs = (items.size() + kRun - 1) / kRun;
	std::vector<std::string> faults(runs);
	// Each task writes only the elements of its own run, so no lock is needed; -1 means that
	// nothing was refused.
	std::vector<long> refused(runs, -1);
	ParallelForEach(runs, [&](size_t run) {
		MessageReader reader(fBase, fTrust, nullptr, fNesting, &faults[run]);
		const size_t stop = std::min(items.size(), (run + 1) * kRun);
		for (size_t i = run * kRun; i < stop; i++) {
			if (!reader.Read(items[i].offset, items[i].size, depth + 1)) {
				refused[run] = long(i);
				return;
			}
		}
	});
	// Runs cover rising ranges of items and each stops at its first refusal, so the first run
	// marked here holds the earliest one. The messages collected all lie before the place where
	// the walk over the lengths stopped, so they go ahead of its fault.
	for (size_t run = 0; run < faults.size(); run++) {
		if (refused[run] >= 0) {
			if (fWhyNot != nullptr && fWhyNot->empty())
				*fWhyNot = faults[run];
			return false;
		}
	}
	if (lengthFault.empty())
		return true;
	if (fWhyNot != nullptr && fWhyNot->empty())
		*fWhyNot = lengthFault;
	return false;
}

status_t WalkFlattened(const void* data, size_t size, MessageVisitor* visitor, std::string* whyNot)
{
	if (whyNot != nullptr)
		whyNot->clear();
	if (data == nullptr)
		return B_BAD_VALUE;
	const uint8* bytes = static_cast<const uint8*>(data);
	MessageReader check(bytes, MessageReader::kUntrusted, nullptr, MessageReader::kCheckNested,
	                    whyNot);
	// A whole pass without a visitor comes first, because a single pass would report fields before
	// it reached a later fault.
	if (!check.Read(0, size, 0))
		return B_BAD_VALUE;
	// The first pass has checked these same bytes, so contents are not checked again; the caller
	// must leave them unchanged until the walk ends.
	MessageReader walk(bytes, MessageReader::kTrusted, visitor, MessageReader::kVisitNested);
	return walk.Read(0, size, 0) ? B_OK : B_BAD_VALUE;
}

} // namespace message_format

using namespace message_format;

// Records the top level's fields of what the reader reads into a message; the
// items keep pointing into the message's copy of the bytes.
class MessageBuilder : public MessageVisitor
{
public:
	explicit MessageBuilder(BMessage* message) : fMessage(message) {}

	void BeginMessage(uint32 what, int depth) override
	{
		if (depth == 0)
			fMessage->what = what;
	}

	void BeginField(const FieldRecord& record, int depth) override
	{
		if (depth != 0)
			return;
		// EndField() moves the field away, so each one starts afresh.
		fField = BMessage::Field{};
		fField.type = record.type;
		fField.nameLength = record.nameLength;
		fField.fixedSize = record.fixedSize;
		if (record.fixedSize) {
			// Fixed-size items are not reported one by one, so the count, the first item's place
			// and the common size are set here.
			fField.count = uint32(record.count);
			fField.first = BMessage::Item{uint32(record.dataOffset), uint32(record.ItemSize())};
			fField.strided = true;
		} else if (record.count > 2) {
			// Variable items count as they are pushed.
			fField.more.reserve(std::min<size_t>(size_t(record.count - 2), record.dataSize / 8));
		}
	}

	void VariableItem(const FieldRecord&, int32, size_t offset, size_t size, int depth) override
	{
		// The top-level size must equal the header's 32-bit size field, so the offsets fit in 32
		// bits.
		if (depth == 0)
			BMessage::_PushItem(fField, BMessage::Item{uint32(offset), uint32(size)});
	}

	void EndField(const FieldRecord& record, int depth) override
	{
		if (depth != 0)
			return;
		if (fMessage->fFields.capacity() == 0)
			fMessage->fFields.reserve(8);
		// The insert fails for a name already seen: of the fields "a", "b", "a" the third is
		// marked. The views point into the input, which outlives the builder, and not into the
		// message's names, which may move as they grow.
		fField.shadowed = !fNames.insert(std::string_view(record.name, record.nameLength)).second;
		// Taken before the name is appended. With the NUL, the field after a two-letter name
		// starts 3 bytes further on.
		fField.nameOffset = uint32(fMessage->fNames.size());
		fMessage->fNames.append(record.name, record.nameLength);
		fMessage->fNames.append("", 1);
		fMessage->fFields.push_back(std::move(fField));
	}

private:
	BMessage* fMessage;
	BMessage::Field fField{};
	// The names so far, in the bytes being read.
	std::unordered_set<std::string_view> fNames;
};

status_t BMessage::_Unflatten(const void* data, size_t size, bool trusted, std::string* whyNot)
{
	status_t status = _ReadFlattened(data, size, trusted, whyNot);
	// The recorded offsets count from the start of `data`, so they hold for the copy as well.
	if (status == B_OK)
		fData.assign(data, size);
	return status;
}

// The fields of the bytes; the bytes themselves are left to the caller to
// keep as the message's.
status_t BMessage::_ReadFlattened(const void* data, size_t size, bool trusted, std::string* whyNot)
{
	// The old contents go first, so even a null pointer leaves the message empty.
	MakeEmpty();
	what = 0;
	if (whyNot != nullptr)
		whyNot->clear();
	if (data == nullptr)
		return B_BAD_VALUE;
	MessageBuilder builder(this);
	MessageReader reader(static_cast<const uint8*>(data),
	                     trusted ? MessageReader::kTrusted : MessageReader::kUntrusted, &builder,
	                     MessageReader::kCheckNested, whyNot);
	if (!reader.Read(0, size, 0)) {
		// Fields recorded before the fault are dropped, so that no offsets remain without their
		// bytes.
		MakeEmpty();
		what = 0;
		return B_BAD_VALUE;
	}
	return B_OK;
}

status_t BMessage::Unflatten(const void* data, size_t size, std::string* whyNot)
{
	return _Unflatten(data, size, false, whyNot);
}

status_t BMessage::Unflatten(ByteBuffer&& bytes, std::string* whyNot)
{
	// The bytes are taken before the read empties the message, and the caller gives them up even
	// if they are refused.
	ByteBuffer taken(std::move(bytes));
	status_t status = _ReadFlattened(taken.data(), taken.size(), false, whyNot);
	if (status == B_OK)
		fData = std::move(taken);
	return status;
}

status_t BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == nullptr)
		return B_BAD_VALUE;
	// The length comes from the header itself, so the caller must provide at least its first 12
	// bytes and then as many as it declares.
	uint32 declared = ReadLE32(reinterpret_cast<const uint8*>(flatBuffer) + kSizeOffset);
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
	// The header is read alone to learn the size; bytes that follow the message stay in the
	// stream.
	std::vector<char> bytes(kHeaderSize);
	if (stream->ReadExactly(bytes.data(), kHeaderSize) != B_OK) {
		if (whyNot != nullptr)
			*whyNot = "truncated at byte 0: shorter than a message header";
		return B_BAD_VALUE;
	}
	const uint8* header = reinterpret_cast<const uint8*>(bytes.data());
	uint32 declared = ReadLE32(header + kSizeOffset);
	// The 17 bytes at hand are one short of the smallest message, so this path ends in a refusal.
	if (ReadLE32(header + kMagicOffset) != kMagic || declared <= kHeaderSize ||
	    declared > INT32_MAX) {
		// Let the reader word the complaint.
		return Unflatten(bytes.data(), bytes.size(), whyNot);
	}
	// Grow as bytes arrive, so a size that lies costs no more than what came.
	size_t have = kHeaderSize;
	while (have < declared) {
		// With full reads, 200000 declared bytes arrive as 17, 65553, 131106 and then 200000.
		size_t chunk = std::min<size_t>(declared - have, std::max<size_t>(have, 64 * 1024));
		bytes.resize(have + chunk);
		ssize_t got = stream->Read(bytes.data() + have, chunk);
		// A stream that ends or fails early is not reported here; the reader finds fewer bytes
		// than declared and calls them truncated.
		if (got <= 0)
			break;
		have += size_t(got);
	}
	// Cuts off the part of the last chunk that was never filled.
	bytes.resize(have);
	return Unflatten(bytes.data(), bytes.size(), whyNot);
}
