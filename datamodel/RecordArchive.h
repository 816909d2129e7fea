// The value slots of a version-1 record archive. "drnumf" declares how many a
// record has, and each slot is one "drdata" and one "drvalid" item; a reader
// sizes a record by the items it holds, never by the declaration alone.
#pragma once

#include <cstddef>
#include <string>

#include "platform/support/BMessage.h"

// A record archive as the flattened bytes of a message item, read in place.
struct FlatRecordArchive
{
	const void* data;
	size_t size;
};

// B_OK when "drnumf" (0 when absent) agrees with the number of "drdata" and of
// "drvalid" items. Otherwise B_BAD_DATA, with `whyNot` (when given) saying how
// they disagree. Either way `slotCount` is the declared count, cut to the
// "drdata" items there are, so that it never costs more than the archive holds.
status_t CountRecordSlots(const BMessage* archive, int16* slotCount, std::string* whyNot);
