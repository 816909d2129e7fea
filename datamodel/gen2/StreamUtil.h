// Chunk tags and bounded reads on the data model's byte streams.
#pragma once

#include "datamodel/Generation.h"
#include "platform/support/BDataIO.h"
#include "platform/support/SupportDefs.h"

namespace v2 {

status_t WriteTag(BDataIO* stream, uint32 tag);
// Reads a 4-byte tag; when it is not `tag` the stream goes back to where it was
// (when it can seek), so that the next reader sees the same bytes.
bool ReadTag(BDataIO* stream, uint32 tag);
// The bytes left in a positionable stream, or -1 when the stream cannot tell.
off_t BytesLeft(BDataIO* stream);

} // namespace v2

using v2::BytesLeft;
using v2::ReadTag;
using v2::WriteTag;
