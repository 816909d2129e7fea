// Old records.
#include "QVOldDataRec.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "AppServices.h"
#include "OS.h"

namespace {

// More slots than any data set has fields; a lying count is cut to the data.
constexpr int16 kMaxFields = 4096;

} // namespace

QVOldDataRec::QVOldDataRec(BMessage* archive) : BArchivable(archive), fKey(0)
{
	if (archive->FindInt64("drkey", &fKey) != B_OK)
		fKey = MakeKey();
	const char* name = nullptr;
	if (archive->FindString("drname", &name) == B_OK)
		snprintf(fName, sizeof(fName), "%s", name);
	int16 status = 0;
	if (archive->FindInt16("drstat", &status) == B_OK && status >= 0 && status <= 3)
		fStatus = EDataStatus(status);
	int32 color;
	if (archive->FindInt32("drmkcol", &color) == B_OK)
		fMarkColor = ValueToColor(color);
	int16 count = 0;
	archive->FindInt16("drnumf", &count);
	count = std::min(count, kMaxFields);
	for (int16 i = 0; i < count; i++) {
		Slot slot{};
		const void* data = nullptr;
		ssize_t size = 0;
		if (archive->FindData("drdata", B_ANY_TYPE, i, &data, &size) == B_OK && size == 8)
			std::memcpy(slot.bytes, data, 8);
		bool valid = false;
		archive->FindBool("drvalid", i, &valid);
		slot.valid = slot.use = valid;
		fSlots.push_back(slot);
	}
}

QVOldDataRec* QVOldDataRec::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "QVDataRec"))
		return nullptr;
	return new QVOldDataRec(archive);
}

int64 QVOldDataRec::MakeKey()
{
	int64 key = real_time_clock_usecs();
	while (key == 0) {
		snooze(5);
		key = real_time_clock_usecs();
	}
	return key;
}

void QVOldDataRec::SetUse(short i, bool use)
{
	if (i < 0 || i >= short(fSlots.size()) || !fSlots[i].valid)
		return;
	fSlots[i].use = use;
}

bool QVOldDataRec::Value(short i, float& value) const
{
	if (i < 0 || i >= short(fSlots.size()) || !fSlots[i].valid || !fSlots[i].use)
		return false;
	std::memcpy(&value, fSlots[i].bytes, sizeof(value));
	return true;
}
