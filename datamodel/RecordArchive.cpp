// The slot count of a version-1 record archive, checked against its items.
#include "datamodel/RecordArchive.h"

#include <algorithm>

namespace {

// Compares the declared slot count with the items present; a name the archive lacks counts as 0
// items.
int32 CountItems(const BMessage* archive, const char* name)
{
	type_code type;
	int32 count = 0;
	if (archive->GetInfo(name, &type, &count) != B_OK)
		return 0;
	return count;
}

} // namespace

status_t CountRecordSlots(const BMessage* archive, int16* slotCount, std::string* whyNot)
{
	int16 declared = 0;
	archive->FindInt16("drnumf", &declared);
	int32 values = CountItems(archive, "drdata");
	int32 flags = CountItems(archive, "drvalid");
	*slotCount = int16(std::clamp<int32>(declared, 0, values));
	// Declared 5 with 3 values and 3 flags gives a slot count of 3 and B_BAD_DATA; three zeros
	// pass.
	if (declared == values && declared == flags)
		return B_OK;
	if (whyNot != nullptr) {
		*whyNot = "declares " + std::to_string(declared) + " fields but holds " +
		          std::to_string(values) + " values and " + std::to_string(flags) + " valid flags";
	}
	return B_BAD_DATA;
}
