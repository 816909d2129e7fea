// An old data file, as the converter reads it, on any bytes: the sets it gives
// are whole (no record refused), and every field type and record of them reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/common/MemoryFile.h"
#include "platform/support/MessageFormat.h"
#include "upgrader/QVOldData.h"
#include "upgrader/UpgradeFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	message_format::gCheckHeaderChecksum = false;
	static MemoryFile file;
	entry_ref ref = file.Fill(data, size);
	std::vector<std::unique_ptr<QVOldData>> sets;
	std::string whyNot;
	status_t status = ReadOldSets(&ref, &sets, &whyNot);
	// A file converts with a set at least, or is refused with a reason and none.
	if (status != B_OK && (!sets.empty() || whyNot.empty()))
		__builtin_trap();
	if (status != B_OK && status != B_BAD_DATA && status != B_BAD_VALUE)
		__builtin_trap();
	if (status == B_OK && sets.empty())
		__builtin_trap();

	for (const std::unique_ptr<QVOldData>& set : sets) {
		if (set->RefusedRecords() != 0)
			__builtin_trap();
		std::string names = set->SetName();
		for (short i = 0; i < short(set->NumFields()); i++) {
			QVOldDataType* type = set->FieldType(i);
			ERealFormat format;
			short precision;
			type->GetRealFormat(format, precision);
			names += type->FieldName();
		}
		for (long r = 0; r < set->NumRecords(); r++) {
			QVOldDataRec* record = set->DataRecord(r);
			names += record->RecordName();
			for (short i = 0; i < short(record->NumFields()); i++) {
				float value;
				record->SetUse(i, true);
				if (record->Value(i, value) && record->ValueBytes(i) == nullptr)
					__builtin_trap();
			}
		}
	}
	return 0;
}
