// Writing a flattened message field by field into memory that holds it, for an
// owner that knows its message's fields beforehand and builds no message for
// them: a data set writes its records' archives so. The sizes and bytes are
// those BMessage::Flatten gives for the same fields added in the same order.
#pragma once

#include <cstring>
#include <string_view>

#include "platform/support/MessageFormat.h"
#include "platform/support/TypeConstants.h"

namespace message_format {

// The header of a flattened message of `total` bytes in all, with no target
// and no reply.
inline void WriteHeader(char* header, uint32 what, size_t total)
{
	WriteLE32(header + kMagicOffset, kMagic);
	WriteLE32(header + kSizeOffset, uint32(total));
	WriteLE32(header + kWhatOffset, what);
	header[kFlagsOffset] = char(kHeaderValid);
	WriteLE32(header + kChecksumOffset,
	          HeaderChecksum(reinterpret_cast<const uint8*>(header), kHeaderSize));
}

// The bytes of a field of `count` items, `dataSize` bytes of them in all.
constexpr size_t FieldSize(std::string_view name, uint32 count, size_t dataSize)
{
	return 1 + 4 + (count == 1 ? 0 : 4) + 4 + 1 + name.size() + dataSize;
}

// The bytes of a message of fields of `fieldBytes` in all.
constexpr size_t MessageSize(size_t fieldBytes)
{
	return kHeaderSize + fieldBytes + 1;
}

class FlatFieldWriter
{
public:
	explicit FlatFieldWriter(char* out) : fOut(out) {}

	char* Position() const { return fOut; }

	void Header(uint32 what, size_t total)
	{
		WriteHeader(fOut, what, total);
		fOut += kHeaderSize;
	}
	// What comes before a field's items; a field of no items is never written.
	void FieldHead(std::string_view name, type_code type, bool fixedSize, uint32 count,
	               size_t dataSize)
	{
		bool single = count == 1;
		*fOut++ = char(kFieldValid | (fixedSize ? kFieldFixed : 0) | (single ? kFieldSingle : 0));
		_Put32(type);
		if (!single)
			_Put32(count);
		_Put32(uint32(dataSize));
		*fOut++ = char(name.size());
		_Put(name.data(), name.size());
	}
	// A field of one fixed-size item.
	template <typename T> void Single(std::string_view name, type_code type, T value)
	{
		FieldHead(name, type, true, 1, sizeof(T));
		_Put(&value, sizeof(T));
	}
	// A field of one string of `length` bytes before its terminator.
	void String(std::string_view name, const char* string, size_t length)
	{
		FieldHead(name, B_STRING_TYPE, false, 1, PaddedItemSize(length + 1));
		_Put32(uint32(length + 1));
		_Put(string, length);
		_Zeros(PaddedItemSize(length + 1) - 4 - length);
	}
	// The bytes of fixed-size items, after their FieldHead.
	void Put(const void* data, size_t size) { _Put(data, size); }
	void Put8(uint8 value) { *fOut++ = char(value); }
	// A variable-size item whose `size` bytes the caller writes next, then
	// EndItem pads it.
	void BeginItem(size_t size) { _Put32(uint32(size)); }
	void EndItem(size_t size) { _Zeros(PaddedItemSize(size) - 4 - size); }
	void End() { *fOut++ = 0; }

private:
	void _Put(const void* data, size_t size)
	{
		memcpy(fOut, data, size);
		fOut += size;
	}
	void _Put32(uint32 value)
	{
		WriteLE32(fOut, value);
		fOut += 4;
	}
	void _Zeros(size_t count)
	{
		memset(fOut, 0, count);
		fOut += count;
	}

	char* fOut;
};

} // namespace message_format
