// Data sets in and out of 'QVda' messages.
#include "PlotDataSets.h"

#include "QVData.h"
#include "SuiteProtocol.h"

std::vector<std::unique_ptr<QVData>> DataSetsOf(const BMessage& message, EUnknownEntry unknown)
{
	std::vector<std::unique_ptr<QVData>> sets;
	std::unique_ptr<BArchivable> object;
	for (int32 i = 0; QVData::InstantiateItem(message, kDataSetField, i, &object) == B_OK; i++) {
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

namespace {

// What one record of a single number takes in a flattened 'QVda' (its archive
// and the entry holding it); records of more fields take more and count for
// more than one. A set of 100,000 such records still takes about 20 ms.
constexpr long kBytesPerRecord = 200;
constexpr long kLargeRecords = 200000;

} // namespace

bool IsLargeDataSets(const BMessage& message, long* records)
{
	long estimate = long(message.FlattenedSize()) / kBytesPerRecord;
	if (records != nullptr)
		*records = estimate;
	return estimate >= kLargeRecords;
}
