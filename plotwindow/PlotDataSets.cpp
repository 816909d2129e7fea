// Data sets in and out of 'QVda' messages.
#include "PlotDataSets.h"

#include "QVData.h"
#include "SuiteProtocol.h"

std::vector<std::unique_ptr<QVData>> DataSetsOf(const BMessage& message, EUnknownEntry unknown)
{
	std::vector<std::unique_ptr<QVData>> sets;
	BMessage archive;
	for (int32 i = 0; message.FindMessage(kDataSetField, i, &archive) == B_OK; i++) {
		std::unique_ptr<BArchivable> object(instantiate_object(&archive));
		auto* data = dynamic_cast<QVData*>(object.get());
		if (data == nullptr) {
			if (unknown == kStopAtUnknown)
				break;
			continue;
		}
		object.release();
		sets.emplace_back(data);
	}
	return sets;
}

BMessage* ArchiveDataSets(const std::vector<const QVData*>& sets)
{
	auto* document = new BMessage(kMsgDataSets);
	for (const QVData* data : sets) {
		BMessage archive;
		data->Archive(&archive, true);
		document->AddMessage(kDataSetField, &archive);
	}
	return document;
}
