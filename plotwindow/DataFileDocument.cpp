// Version-2 data files as plot documents.
#include "plotwindow/DataFileDocument.h"
#include "plotwindow/DataFileSets.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "datamodel/DataFileReader.h"
#include "datamodel/DataFileWriter.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/storage/BNode.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/BDataIO.h"

namespace {

// Converts between version-2 data files and the plotters' sets, in both directions. Reading takes
// a set's head first, makes an empty set with its fields, then fills it in runs on several
// threads, or in one walk when the records are not laid out for that; both ways make the records
// through RecordMaker. Writing hands the writer one record at a time through SetRecords, straight
// from the plotter's set. Saving wraps the writing in a temporary file, which replaces the old one
// as the last step.
bool IsNumeric(uint32 kind)
{
	return kind == B_FLOAT_TYPE || kind == B_DOUBLE_TYPE;
}

// The slot's value as the plotters take it; false for a kind they do not draw.
bool SlotValue(uint32 kind, const SStoredSlot& slot, float* value)
{
	if (kind == B_FLOAT_TYPE) {
		memcpy(value, slot.value, sizeof(*value));
		return true;
	}
	if (kind == B_DOUBLE_TYPE) {
		double wide;
		memcpy(&wide, slot.value, sizeof(wide));
		*value = float(wide);
		return true;
	}
	return false;
}

// Makes the plotters' records from stored ones, each into its place in the
// set's list, which starts with the set's first record.
class RecordMaker : public StoredRecordSink
{
public:
	// Both arguments are kept by reference, so they must outlive the maker; here each maker lives
	// only inside one AddRecords callback.
	RecordMaker(const std::vector<uint32>& kinds, const QVData::RecordPlaces& places)
	    : fKinds(kinds), fPlaces(places)
	{
	}

	bool Take(long first, const SStoredRecord* records, long count) override
	{
		fRooms.resize(size_t(count));
		// Memory for the whole batch is taken in one call, then each record is constructed in its
		// own room.
		QVDataRec::TakeRooms(count, fRooms.data());
		for (long i = 0; i < count; i++)
			fPlaces[first + i] = _Make(fRooms[size_t(i)], records[i]);
		return true;
	}

private:
	QVDataRec* _Make(void* room, const SStoredRecord& stored) const
	{
		auto* record = ::new (room) QVDataRec(stored.key, stored.slotCount);
		if (stored.name[0] != '\0')
			record->SetRecordName(stored.name);
		record->SetDataStatus(EDataStatus(stored.status));
		record->SetMarkColor(stored.markColor);
		// A record may have more or fewer slots than the set has fields; only the indices both
		// have are read. A slot that is not valid, or of a kind SlotValue refuses, leaves the
		// field unset.
		const short fields = short(std::min<size_t>(size_t(stored.slotCount), fKinds.size()));
		for (short i = 0; i < fields; i++) {
			float value;
			if (stored.slots[i].valid && SlotValue(fKinds[size_t(i)], stored.slots[i], &value))
				record->SetFieldValue(i, value);
		}
		return record;
	}

	const std::vector<uint32>& fKinds;
	const QVData::RecordPlaces& fPlaces;
	std::vector<void*> fRooms;
};

std::unique_ptr<QVData> SetOf(const SDataFileSetHead& head, std::vector<uint32>* kinds)
{
	auto set = std::make_unique<QVData>();
	set->SetSetName(head.name.c_str());
	kinds->clear();
	for (const SFieldContents& field : head.fields) {
		// Doubles are declared as floats because SlotValue narrows their values to float; `kinds`
		// keeps the stored kind, which is what tells SlotValue how to read the bytes.
		auto* type = new QVDataType(IsNumeric(field.kind) ? uint32(B_FLOAT_TYPE) : field.kind);
		type->SetFieldName(field.name.c_str());
		type->SetRealFormat(ERealFormat(field.realFormat), field.precision);
		set->AddField(type);
		kinds->push_back(field.kind);
	}
	// A converted old file selects no fields: its first two are drawn, X and Y.
	short fields = short(head.fields.size());
	bool selected = head.x >= 0 && head.x < fields;
	set->SetXYZFields(selected ? head.x : 0, selected ? head.y : 1, head.z);
	return set;
}

// The records in runs on several threads; the first fault in list order is
// the one told. kIrregular when a run met a record laid out otherwise.
status_t ReadRunsOfRecords(const DataFileReader& reader, short index, long count,
                           const std::vector<uint32>& kinds, QVData* set, std::string* whyNot)
{
	// The callback runs on several threads at once, and this lock guards the four variables below
	// it.
	std::mutex lock;
	long faultAt = -1;
	status_t fault = B_OK;
	std::string why;
	bool irregular = false;
	bool added =
	    set->AddRecords(count, [&](long from, long to, const QVData::RecordPlaces& places) {
		    RecordMaker maker(kinds, places);
		    std::string runWhy;
		    status_t status = reader.ReadRecords(index, from, to - from, &maker, &runWhy);
		    if (status == B_OK)
			    return true;
		    std::lock_guard<std::mutex> guard(lock);
		    irregular = irregular || status == DataFileReader::kIrregular;
		    // If the run from 2000 fails before the run from 1000, the later failure still
		    // replaces the earlier one, so the message does not depend on thread timing.
		    if (faultAt < 0 || from < faultAt) {
			    faultAt = from;
			    fault = status;
			    why = runWhy;
		    }
		    return false;
	    });
	if (added)
		return B_OK;
	// Tested before `whyNot` is written: an irregular layout is no error yet, since the caller
	// then reads the set again by walking it.
	if (irregular)
		return DataFileReader::kIrregular;
	*whyNot = why;
	return fault;
}

// A set read in one walk: its records go to the set as the walk hands them.
class WalkedRecords : public StoredRecordSink
{
public:
	WalkedRecords(const std::vector<uint32>& kinds, QVData* set) : fKinds(kinds), fSet(set) {}

	bool Take(long, const SStoredRecord* records, long count) override
	{
		// AddRecords gives positions in the whole set, while `records` starts at this batch. With
		// 500 records already there, a run from 600 reads from records + 100.
		const long base = fSet->NumRecords();
		return fSet->AddRecords(count, [&](long from, long to, const QVData::RecordPlaces& places) {
			RecordMaker maker(fKinds, places);
			return maker.Take(from, records + (from - base), to - from);
		});
	}

private:
	const std::vector<uint32>& fKinds;
	QVData* fSet;
};

// A plotter's set as the writer asks for its records.
class SetRecords : public StoredRecordSource
{
public:
	// Only a reference is kept, so the set must stay alive and unchanged until the writer is done.
	explicit SetRecords(const QVData& set) : fSet(set) {}

	void Give(long index, SStoredRecord* stored, SStoredSlot* slots) const override
	{
		const QVDataRec* record = fSet.DataRecord(index);
		stored->key = record->Key();
		stored->name = record->RecordName();
		stored->status = int32(record->DataStatus());
		stored->markColor = record->MarkColor();
		const short fields = std::min(record->FieldCount(), fSet.NumFields());
		for (short i = 0; i < fields; i++) {
			// An invalid field's slot is left untouched, so its `valid` stays as the caller set
			// it.
			if (!record->ValidField(i))
				continue;
			// Copies the slot's full width whatever the field's kind, so ValueBytes must point to
			// at least that many bytes.
			memcpy(slots[i].value, record->ValueBytes(i), sizeof(slots[i].value));
			slots[i].valid = 1;
			slots[i].use = record->CanUseFld(i) ? 1 : 0;
		}
	}

private:
	const QVData& fSet;
};

SDataFileSetHead HeadOf(const QVData& set)
{
	SDataFileSetHead head;
	head.name = set.SetName();
	head.x = set.XField();
	head.y = set.YField();
	head.z = set.ZField();
	for (short i = 0; i < set.NumFields(); i++) {
		const QVDataType* type = set.FieldType(i);
		head.fields.push_back(
		    {type->FieldName(), type->DataType(), type->Precision(), int32(type->RealFormat())});
	}
	head.records = set.NumRecords();
	return head;
}

} // namespace

bool IsDataFileHead(const void* data, size_t size)
{
	// The magic 'DFv2' stored little-endian.
	return size >= 4 && memcmp(data, "2vFD", 4) == 0;
}

status_t ReadDataFileSets(BPositionIO* file, std::vector<std::unique_ptr<QVData>>* sets,
                          std::string* whyNot)
{
	sets->clear();
	DataFileReader reader(file);
	if (reader.ReadHeader(whyNot) != B_OK)
		return B_BAD_DATA;
	// The sets gather here and are moved out only after the last one succeeds, so a fault in any
	// set leaves `sets` empty.
	std::vector<std::unique_ptr<QVData>> read;
	for (short i = 0; i < reader.CountSets(); i++) {
		SDataFileSetHead head;
		if (reader.ReadSetHead(i, &head, whyNot) != B_OK)
			return B_BAD_DATA;
		std::vector<uint32> kinds;
		std::unique_ptr<QVData> set = SetOf(head, &kinds);
		// Starting as irregular sends a set whose head gives a negative record count straight to
		// the walk below.
		status_t status = DataFileReader::kIrregular;
		if (head.records >= 0)
			status = ReadRunsOfRecords(reader, i, head.records, kinds, set.get(), whyNot);
		if (status == DataFileReader::kIrregular) {
			// The attempt in runs may already have put records into the set, so the walk starts
			// with a new one.
			set = SetOf(head, &kinds);
			WalkedRecords walked(kinds, set.get());
			status = reader.WalkRecords(i, &walked, whyNot);
		}
		if (status != B_OK)
			return B_BAD_DATA;
		read.push_back(std::move(set));
	}
	*sets = std::move(read);
	return B_OK;
}

status_t ReadDataFileDocument(const void* data, size_t size, BMessage* document,
                              std::string* whyNot)
{
	BMemoryIO bytes(data, size);
	std::vector<std::unique_ptr<QVData>> sets;
	status_t status = ReadDataFileSets(&bytes, &sets, whyNot);
	if (status != B_OK)
		return status;
	BMessage message;
	// The archive is built in a local message, so the caller's document is untouched if this
	// fails.
	status = ArchiveDataSets(sets, &message, whyNot);
	if (status == B_OK)
		*document = std::move(message);
	return status;
}

status_t WritePlotSetsFile(const std::vector<const QVData*>& sets, const std::string& path,
                           std::string* whyNot)
{
	std::vector<SetRecords> sources;
	// `written` holds pointers into `sources`. Without this reserve a growing vector would move
	// its elements and leave those pointers dangling.
	sources.reserve(sets.size());
	std::vector<SDataFileSetToWrite> written;
	for (const QVData* set : sets) {
		sources.emplace_back(*set);
		written.push_back({HeadOf(*set), &sources.back()});
	}
	return WriteDataFileSets(path, written, whyNot);
}

status_t SaveDataFile(const char* directory, const char* name,
                      const std::vector<const QVData*>& sets, const char* signature,
                      std::string* whyNot)
{
	if (directory == nullptr || name == nullptr || name[0] == '\0') {
		*whyNot = strerror_status(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	TemporaryFile file(std::string(directory) + "/" + name);
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = WritePlotSetsFile(sets, file.Path(), whyNot);
	else
		*whyNot = strerror_status(status);
	// `whyNot` is already filled on both ways here: by the writer, or from the InitCheck status.
	if (status != B_OK)
		return status;
	status = file.Finish();
	if (status == B_OK) {
		// A file system without attributes leaves the type to the magic.
		BNode node(file.Path().c_str());
		BNodeInfo info(&node);
		// Type and preferred application are set before Replace, so the file has them when it
		// takes its final name. Their results are not checked: a failure here does not stop the
		// save.
		info.SetType(kDataFileType);
		info.SetPreferredApp(signature);
		status = file.Replace();
	}
	if (status != B_OK)
		*whyNot = strerror_status(status);
	return status;
}
