// A data-set archive, as another program sends it, on any bytes: rebuilt,
// marked, titled and archived again in both forms, the deep one also written
// straight from the records, and the same bytes read as a record list item.
// Built once per data-model generation.
#include <cstdint>
#include <memory>
#include <vector>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataItem.h"
#include "datamodel/QVDataRec.h"
#include "platform/support/BMessage.h"
#include "platform/support/MessageFormat.h"
#include "services/broadcast/SuiteProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool registered = (RegisterDataModelClasses(), true);
	(void)registered;
	message_format::gCheckHeaderChecksum = false;
	BMessage message;
	if (message.Unflatten(data, size) != B_OK)
		return 0;

	BMessage archive;
	BMessage* target =
	    message.FindMessage(kDataSetField, 0, &archive) == B_OK ? &archive : &message;
	std::unique_ptr<BArchivable> object(instantiate_object(target));
	if (QVData* set = dynamic_cast<QVData*>(object.get())) {
		BString title;
		set->MakeTitleString(&title, true);
		for (long i = 0; i < set->NumRecords() && i < 64; i++)
			QVDataItem item(set, i);
		set->MarkData(&message);
		BMessage deep, subset;
		set->Archive(&deep, true);
		set->Archive(&subset, false);
		// The archive written from the records is the message's, to the byte.
		BMessage expected, added;
		expected.AddMessage(kDataSetField, &deep);
		set->AddArchiveTo(&added, kDataSetField);
		std::vector<char> expectedBytes(size_t(expected.FlattenedSize()));
		std::vector<char> addedBytes(size_t(added.FlattenedSize()));
		expected.Flatten(expectedBytes.data(), ssize_t(expectedBytes.size()));
		added.Flatten(addedBytes.data(), ssize_t(addedBytes.size()));
		if (addedBytes != expectedBytes)
			__builtin_trap();
	}
	QVDataItem item(target);
	BMessage again;
	item.Archive(&again, true);
	return 0;
}
