// The flattened message format's constants and little-endian helpers, shared by
// the writer and the reader.
#pragma once

#include <cstring>

#include "platform/support/SupportDefs.h"

namespace message_format {

constexpr uint32 kMagic = 'FOB1';
constexpr int kMaxDepth = 64;

// The header: magic, checksum, flattened size, what code, flags; the flags
// announce what follows before the first field.
constexpr size_t kMagicOffset = 0;
constexpr size_t kChecksumOffset = 4;
constexpr size_t kSizeOffset = 8;
constexpr size_t kWhatOffset = 12;
constexpr size_t kFlagsOffset = 16;
constexpr size_t kHeaderSize = 17;
constexpr size_t kTargetSize = 4;
constexpr size_t kReplySize = 16;

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Cleared only by the fuzz targets, so that they reach past the header of
// nested messages; everything else refuses a wrong checksum.
extern bool gCheckHeaderChecksum;
#endif

enum : uint8
{
	kHeaderValid = 0x01,
	kHeaderTarget = 0x02,
	kHeaderReply = 0x04,
	kHeaderScript = 0x08,
};

enum : uint8
{
	kFieldValid = 0x01,
	kFieldMini = 0x02,
	kFieldFixed = 0x04,
	kFieldSingle = 0x08,
};

inline uint32 ReadLE32(const uint8* p)
{
	return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
}

inline void WriteLE32(char* p, uint32 value)
{
	for (int i = 0; i < 4; i++)
		p[i] = static_cast<char>(value >> (8 * i));
}

// Over the header from offset 8 to its end: the 4-byte groups read big-endian,
// plus the leftover bytes as one big-endian number, modulo 2^32.
inline uint32 HeaderChecksum(const uint8* header, size_t headerSize)
{
	uint32 sum = 0;
	size_t i = 8;
	for (; i + 4 <= headerSize; i += 4)
		sum += uint32(header[i]) << 24 | uint32(header[i + 1]) << 16 | uint32(header[i + 2]) << 8 |
		       uint32(header[i + 3]);
	uint32 rest = 0;
	for (; i < headerSize; i++)
		rest = rest << 8 | header[i];
	return sum + rest;
}

// Variable-size items are an int32 length and the bytes, padded to 8.
inline size_t PaddedItemSize(size_t size)
{
	return (4 + size + 7) & ~size_t(7);
}

} // namespace message_format
