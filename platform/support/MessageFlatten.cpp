// BMessage flattened: the size of the flattened form and the writers that
// produce it, into memory or through a stream.
#include "platform/support/BMessage.h"

#include <cstring>

#include "platform/support/CopyBytes.h"
#include "platform/support/FlatFieldWriter.h"
#include "platform/support/MessageFormat.h"

using namespace message_format;

// Collects flattened bytes in a small buffer in front of a stream, so that a
// large message goes out in large writes without a copy of the whole.
class FlatWriter
{
public:
	explicit FlatWriter(BDataIO* stream) : fStream(stream) {}

	// Once fStatus holds an error Put takes nothing more. _WriteFlat never looks at the status;
	// Flatten gets it from the final Flush.
	void Put(const void* data, size_t size)
	{
		if (fStatus != B_OK)
			return;
		// What is buffered has to go out first to keep the bytes in order. With 60,000 bytes used,
		// a 10,000-byte piece causes a flush and is then buffered; a piece of 65,536 or more that
		// does not fit bypasses the buffer.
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
		// Padding is 0 to 7 bytes, so eight zeros are enough; a larger count would read past the
		// array.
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

// Must count exactly what _WriteFlat writes for the items, since the result is stored as the
// field's data size and the reader finds the next record by it.
size_t BMessage::_FieldDataSize(const Field& field) const
{
	if (field.fixedSize && field.strided)
		return size_t(field.count) * field.first.size;
	size_t total = 0;
	for (uint32 i = 0; i < field.count; i++) {
		size_t size = _ItemAt(field, int32(i)).size;
		// A variable item of 5 bytes takes 16: the length word, the bytes and 7 zeros.
		total += field.fixedSize ? size : PaddedItemSize(size);
	}
	return total;
}

// Has to agree with _WriteFlat byte for byte, because the total goes into the header and sizes the
// memory written to. Without fields it is 18; one int32 field named "x" adds 1 + 4 + 4 + 1 + 1 + 4
// and makes it 33.
ssize_t BMessage::FlattenedSize() const
{
	size_t total = kHeaderSize + 1;
	for (const Field& field : fFields)
		total +=
		    1 + 4 + (field.count == 1 ? 0 : 4) + 4 + 1 + field.nameLength + _FieldDataSize(field);
	return ssize_t(total);
}

// Writes straight into memory that holds the whole flattened message.
class MemoryWriter
{
public:
	// Nothing here checks bounds: `out` must have room for FlattenedSize() bytes.
	explicit MemoryWriter(char* out) : fOut(out) {}

	void Put(const void* data, size_t size)
	{
		if (size < kLargeCopy)
			memcpy(fOut, data, size);
		else
			CopyBytes(fOut, data, size);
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
	WriteHeader(header, what, total);
	writer.Put(header, kHeaderSize);

	for (const Field& field : fFields) {
		bool single = field.count == 1;
		writer.Put8(
		    uint8(kFieldValid | (field.fixedSize ? kFieldFixed : 0) | (single ? kFieldSingle : 0)));
		writer.Put32(field.type);
		if (!single)
			writer.Put32(field.count);
		writer.Put32(uint32(_FieldDataSize(field)));
		writer.Put8(field.nameLength);
		writer.Put(_Name(field), field.nameLength);
		if (field.fixedSize && field.strided) {
			// Strided items already lie back to back in fData, so the whole field goes out in one
			// piece.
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
	// A zero in place of a flags byte ends the fields; a real record has kFieldValid set and
	// cannot be mistaken for it.
	writer.Put8(0);
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == nullptr)
		return B_BAD_VALUE;
	ssize_t total = FlattenedSize();
	if (uint64(total) > kMaxFlattenedSize)
		return B_MESSAGE_TOO_BIG;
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
	if (uint64(total) > kMaxFlattenedSize)
		return B_MESSAGE_TOO_BIG;
	if (buffer == nullptr || size < total)
		return B_BAD_VALUE;
	MemoryWriter writer(buffer);
	_WriteFlat(writer, size_t(total));
	return B_OK;
}

// The caller must pass FlattenedSize() as `total` and a destination with that much room.
void BMessage::_FlattenInto(char* destination, size_t total) const
{
	MemoryWriter writer(destination);
	_WriteFlat(writer, total);
}
