// The fixed blocks of the version-2 data model, stored in messages and files
// exactly as they lie in memory (little-endian).
#pragma once

#include <cstddef>

#include "datamodel/Generation.h"
#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

namespace v2 {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the stored blocks are the in-memory blocks of a little-endian machine");

struct STypeData
{
	char name[16];
	uint32 kind;
	uint32 reserved[2]; // enumeration entries, none in this version
	int16 precision;
	uint8 padding[2];
	int32 realFormat;
	uint8 unused[8];
};
static_assert(sizeof(STypeData) == 44);
static_assert(offsetof(STypeData, kind) == 16);
static_assert(offsetof(STypeData, precision) == 28);
static_assert(offsetof(STypeData, realFormat) == 32);

struct SRecordData
{
	int64 key;
	rgb_color markColor;
	char name[16];
	uint32 reserved; // not significant when stored
	int16 fieldCount;
	uint8 padding[2];
	int32 status;
	uint8 hasFields;
	uint8 padding2[7];
};
static_assert(sizeof(SRecordData) == 48);
static_assert(offsetof(SRecordData, markColor) == 8);
static_assert(offsetof(SRecordData, name) == 12);
static_assert(offsetof(SRecordData, fieldCount) == 32);
static_assert(offsetof(SRecordData, status) == 36);
static_assert(offsetof(SRecordData, hasFields) == 40);

// The value is a float, int32 or int16 in its first bytes, or a double in all
// eight; the field's kind decides which.
struct SDataField
{
	uint8 value[8];
	uint8 valid;
	uint8 use;
	uint8 padding[6];
};
static_assert(sizeof(SDataField) == 16);

// Chunk tags of the stream form.
enum : uint32
{
	kSetTag = 'QVda',
	kTypeTag = 'QVTy',
	kRecordTag = 'QVDr',
};

} // namespace v2

using v2::kRecordTag;
using v2::kSetTag;
using v2::kTypeTag;
using v2::SDataField;
using v2::SRecordData;
using v2::STypeData;
