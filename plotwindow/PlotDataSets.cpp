// Data sets in and out of 'QVda' messages.
#include "plotwindow/PlotDataSets.h"

#include "datamodel/QVData.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

std::string Plural(long count, const char* one, const char* many)
{
	return std::to_string(count) + " " + (count == 1 ? one : many);
}

// 'set 2 ("Old Faithful"): 1 of 11 records could not be read: record 3 …'
std::string RefusedRecords(int32 index, const QVData& set)
{
	long refused = set.RefusedRecords();
	return "set " + std::to_string(index + 1) + " (\"" + set.SetName() +
	       "\"): " + std::to_string(refused) + " of " +
	       Plural(set.NumRecords() + refused, "record", "records") +
	       " could not be read: " + set.FirstRefusal();
}

} // namespace

std::vector<std::unique_ptr<QVData>> DataSetsOf(const BMessage& message, EUnknownEntry unknown,
                                                std::vector<std::string>* damage)
{
	std::vector<std::unique_ptr<QVData>> sets;
	std::unique_ptr<BArchivable> object;
	int32 stoppedAt = -1;
	for (int32 i = 0; QVData::InstantiateItem(message, kDataSetField, i, &object) == B_OK; i++) {
		auto* data = dynamic_cast<QVData*>(object.get());
		if (data == nullptr) {
			if (damage != nullptr)
				damage->push_back("entry " + std::to_string(i + 1) + " is not a data set");
			if (unknown == kStopAtUnknown) {
				stoppedAt = i;
				break;
			}
			continue;
		}
		object.release();
		sets.emplace_back(data);
		if (damage != nullptr && data->RefusedRecords() > 0)
			damage->push_back(RefusedRecords(i, *data));
	}
	// The entries after the first that is not a set are not read at all.
	type_code type;
	int32 entries = 0;
	if (damage != nullptr && stoppedAt >= 0 &&
	    message.GetInfo(kDataSetField, &type, &entries) == B_OK && entries > stoppedAt + 1)
		damage->push_back(
		    Plural(entries - stoppedAt - 1, "entry after it is", "entries after it are") +
		    " left out");
	return sets;
}

std::vector<STableSet> TableSetsOf(const BMessage& message, std::vector<std::string>* damage)
{
	std::vector<STableSet> sets;
	BMessage item;
	for (int32 i = 0; message.FindMessage(kTableSetField, i, &item) == B_OK; i++) {
		STableSet set;
		std::string whyNot;
		if (UnarchiveTableSet(item, &set, &whyNot))
			sets.push_back(set);
		else if (damage != nullptr)
			damage->push_back("table set " + std::to_string(i + 1) + " is left out: " + whyNot);
	}
	return sets;
}

std::string DamageText(const std::vector<std::string>& damage, const char* separator)
{
	std::string text;
	for (const std::string& line : damage)
		text += (text.empty() ? "" : separator) + line;
	return text;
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

std::vector<SSetLook> SetLooksOf(const BMessage& message)
{
	std::vector<SSetLook> looks;
	BMessage item;
	for (int32 i = 0; message.FindMessage(kSetLookField, i, &item) == B_OK; i++) {
		SSetLook& look = looks.emplace_back();
		int32 color;
		int16 value;
		if (item.FindInt32(kMarkColorField, &color) == B_OK)
			look.color = color;
		if (item.FindInt16(kDisplayMarkField, &value) == B_OK)
			look.mark = value;
		if (item.FindInt16(kLineKindField, &value) == B_OK)
			look.line = value;
	}
	return looks;
}

status_t AddSetLooks(const std::vector<SSetLook>& looks, BMessage* message)
{
	for (const SSetLook& look : looks) {
		BMessage item;
		status_t added = B_OK;
		if (look.color.has_value())
			added = item.AddInt32(kMarkColorField, *look.color);
		if (added == B_OK && look.mark.has_value())
			added = item.AddInt16(kDisplayMarkField, *look.mark);
		if (added == B_OK && look.line.has_value())
			added = item.AddInt16(kLineKindField, *look.line);
		if (added == B_OK)
			added = message->AddMessage(kSetLookField, &item);
		if (added != B_OK)
			return added;
	}
	return B_OK;
}
